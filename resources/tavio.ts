<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KxQsSmartAnalysisVote</name>
    <message>
        <source>smart analysis</source>
        <translation>智能分析</translation>
    </message>
</context>
<context>
    <name>KxQsSmartAnalysisContext</name>
    <message>
        <source>Smart Analysis</source>
        <translation>智能分析</translation>
    </message>
    <message>
        <source>Field List</source>
        <translation>字段列表</translation>
    </message>
    <message>
        <source>Field Map</source>
        <translation>字段关系图</translation>
    </message>
    <message>
        <source>New Analysis</source>
        <translation>新建分析</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Interpretation</source>
        <translation>数据解读</translation>
    </message>
    <message>
        <source>Source Data</source>
        <translation>源数据</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>Close Analysis</source>
        <translation>关闭分析</translation>
    </message>
</context>
<context>
    <name>KQSNetworkErrorPaneWidget</name>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Analyzing data. Please wait patiently...</source>
        <translation>正在分析数据，请耐心等待...</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>No Network</source>
        <translation>网络未连接</translation>
    </message>
</context>
<context>
    <name>KxSmartInerpretationPaneCommand</name>
    <message>
        <source>smart interpretation text</source>
        <translation>智能解读</translation>
    </message>
    <message>
        <source>smart interpretation</source>
        <translation>智能解读</translation>
    </message>
</context>
</TS>
