// Placeholder translation unit until the frame's sources arrive.
namespace tavio {
const char* addonName() { return "tavio"; }
}
