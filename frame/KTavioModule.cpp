// Load-time objects of the module (registration of command classes, add-on manager).
