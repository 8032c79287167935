<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>def</name>
    <message>
        <source>About Ulmasquire</source>
        <translation>关于 Ulmasquire</translation>
    </message>
    <message>
        <source>Ulmasquire</source>
        <translation>Ulmasquire</translation>
    </message>
    <message>
        <source>Connect Machine</source>
        <translation>连接打印机</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>控制面板</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Set Extruder</source>
        <translation>设置挤出机</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Machine Information</source>
        <translation>打印机信息</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>设置位置</translation>
    </message>
    <message>
        <source>On Board Preferences</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>设置旋转</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>设置尺寸</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>选择要加载的文件</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>选择文件保存位置</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>更新固件</translation>
    </message>
    <message>
        <source>Set View</source>
        <translation>设置视图</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>打印(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>加载文件...</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>示例</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近的文件</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>清除最近文件列表</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Surface to Platform</source>
        <translation>选面贴合平台</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Machine Type</source>
        <translation>打印机型号</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>初始视图</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>俯视图</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>仰视图</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>左视图</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>右视图</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>前视图</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>后视图</translation>
    </message>
    <message>
        <source>Show Model Outline</source>
        <translation>显示模型轮廓</translation>
    </message>
    <message>
        <source>Show Steep Overhang</source>
        <translation>显示陡峭悬垂</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>帮助文档</translation>
    </message>
    <message>
        <source>Model Sharing</source>
        <translation>模型分享</translation>
    </message>
    <message>
        <source>&amp;Homing</source>
        <translation>归零(&amp;H)</translation>
    </message>
    <message>
        <source>Homing All</source>
        <translation>全部归零</translation>
    </message>
    <message>
        <source>Homing X</source>
        <translation>X轴归零</translation>
    </message>
    <message>
        <source>Homing Y</source>
        <translation>Y轴归零</translation>
    </message>
    <message>
        <source>Homing Z</source>
        <translation>Z轴归零</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>加载</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Extruder</source>
        <translation>挤出机</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>放到平台</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Inches-&gt;mm</source>
        <translation>英寸-&gt;mm</translation>
    </message>
    <message>
        <source>mm-&gt;Inches</source>
        <translation>mm-&gt;英寸</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Use Right Extruder</source>
        <translation>使用右挤出机</translation>
    </message>
    <message>
        <source>Use Left Extruder</source>
        <translation>使用左挤出机</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Auto Supports</source>
        <translation>自动支撑</translation>
    </message>
    <message>
        <source>Clear Supports</source>
        <translation>清除支撑</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Center X</source>
        <translation>X轴居中</translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation>Y轴居中</translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation>Z轴居中</translation>
    </message>
    <message>
        <source>Make current position zero</source>
        <translation>将当前位置设为零点</translation>
    </message>
    <message>
        <source>LED Color</source>
        <translation>LED颜色</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Save Configuration</source>
        <translation>保存设置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>More Options &gt;&gt;</source>
        <translation>更多选项 &gt;&gt;</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>重新扫描</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>恢复默认值</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>预计打印时间</translation>
    </message>
    <message>
        <source>Estimated Material Right</source>
        <translation>预计耗材（右侧）</translation>
    </message>
    <message>
        <source>Estimated Material Left</source>
        <translation>预计耗材（左侧）</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>小时</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>米</translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation>打印机状态</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>忙碌中</translation>
    </message>
    <message>
        <source>Preheat</source>
        <translation>预热中</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>打印中</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>打印进度</translation>
    </message>
    <message>
        <source>Print Controls</source>
        <translation>打印控制</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Generating support structures...</source>
        <translation>正在生成支撑结构...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>正在加载文件</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>正在保存文件</translation>
    </message>
    <message>
        <source>Sending gcode...</source>
        <translation>正在发送G代码...</translation>
    </message>
    <message>
        <source>Sending firmware...</source>
        <translation>正在发送固件...</translation>
    </message>
    <message>
        <source>Slicing model...</source>
        <translation>正在切片模型...</translation>
    </message>
    <message>
        <source>Connect Mode</source>
        <translation>连接方式</translation>
    </message>
    <message>
        <source>Select Machine</source>
        <translation>选择打印机</translation>
    </message>
    <message>
        <source>IP Address (port)</source>
        <translation>IP地址（端口）</translation>
    </message>
    <message>
        <source>I want to</source>
        <translation>我要</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Print When Slice Done</source>
        <translation>切片完成后打印</translation>
    </message>
    <message>
        <source>Slice Engine</source>
        <translation>切片引擎</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>耗材类型</translation>
    </message>
    <message>
        <source>Material Right</source>
        <translation>右侧耗材</translation>
    </message>
    <message>
        <source>Material Left</source>
        <translation>左侧耗材</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>右挤出机</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>左挤出机</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>精度</translation>
    </message>
    <message>
        <source>Raft</source>
        <translation>底座</translation>
    </message>
    <message>
        <source>Wall</source>
        <translation>围墙</translation>
    </message>
    <message>
        <source>Skirt</source>
        <translation>裙边</translation>
    </message>
    <message>
        <source>Use Editable Supports</source>
        <translation>使用可编辑支撑</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>层</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>层高</translation>
    </message>
    <message>
        <source>First Layer Height</source>
        <translation>首层高度</translation>
    </message>
    <message>
        <source>Number of Shells</source>
        <translation>外壳圈数</translation>
    </message>
    <message>
        <source>Infill</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Fill Density</source>
        <translation>填充密度</translation>
    </message>
    <message>
        <source>Fill Pattern</source>
        <translation>填充图案</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>六边形</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Print Speed</source>
        <translation>打印速度</translation>
    </message>
    <message>
        <source>Support Speed</source>
        <translation>支撑速度</translation>
    </message>
    <message>
        <source>Travel Speed</source>
        <translation>空驶速度</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Enable Cooling Fan</source>
        <translation>启用冷却风扇</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Overhang Threshold</source>
        <translation>悬垂角阈值</translation>
    </message>
    <message>
        <source>Exterior Support Only</source>
        <translation>仅外部支撑</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>打印机名称</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Machine Size</source>
        <translation>打印尺寸</translation>
    </message>
    <message>
        <source>Extruder Count</source>
        <translation>挤出机数量</translation>
    </message>
    <message>
        <source>Jog Controls</source>
        <translation>移动控制</translation>
    </message>
    <message>
        <source>Jog Mode</source>
        <translation>移动模式</translation>
    </message>
    <message>
        <source>Continuous Jog</source>
        <translation>连续移动</translation>
    </message>
    <message>
        <source>X/Y Speed</source>
        <translation>X/Y速度</translation>
    </message>
    <message>
        <source>Z Speed</source>
        <translation>Z速度</translation>
    </message>
    <message>
        <source>Limit Switch</source>
        <translation>限位开关</translation>
    </message>
    <message>
        <source>X Maximum Switch</source>
        <translation>X轴最大限位</translation>
    </message>
    <message>
        <source>Y Maximum Switch</source>
        <translation>Y轴最大限位</translation>
    </message>
    <message>
        <source>Z Minimum Switch</source>
        <translation>Z轴最小限位</translation>
    </message>
    <message>
        <source>Triggered</source>
        <translation>已触发</translation>
    </message>
    <message>
        <source>Not Triggered</source>
        <translation>未触发</translation>
    </message>
    <message>
        <source>Cooling Fan Controls</source>
        <translation>冷却风扇控制</translation>
    </message>
    <message>
        <source>Stepper Motor Controls</source>
        <translation>步进电机控制</translation>
    </message>
    <message>
        <source>Extruder Controls</source>
        <translation>挤出机控制</translation>
    </message>
    <message>
        <source>Motor Speed (RPM)</source>
        <translation>电机转速（RPM）</translation>
    </message>
    <message>
        <source>Extrude Duration</source>
        <translation>挤出时长</translation>
    </message>
    <message>
        <source>Motor Controls</source>
        <translation>电机控制</translation>
    </message>
    <message>
        <source>Temperature Controls</source>
        <translation>温度控制</translation>
    </message>
    <message>
        <source>Temperature Plot</source>
        <translation>温度曲线</translation>
    </message>
    <message>
        <source>When Extruder and Platform are both need to heat up, Extruder will NOT heat up until Platform reach the given temperature.</source>
        <translation>当挤出机和平台都需要加热时，挤出机要等平台达到设定温度后才会开始加热。</translation>
    </message>
    <message>
        <source>The Ulmasquire authors. All rights reserved.</source>
        <translation>Ulmasquire 作者。保留所有权利。</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>正在检查更新...</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>启动后检查更新</translation>
    </message>
    <message>
        <source>Extruder Distance</source>
        <translation>挤出机间距</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Machine Name (32 Bytes)</source>
        <translation>打印机名称（32字节）</translation>
    </message>
    <message>
        <source>No Models Selected, Select a Model to Edit It.</source>
        <translation>未选择模型，请选择要编辑的模型。</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>选择固件</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>等比缩放</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Double click surface to touch build platform.</source>
        <translation>双击模型的某个面，使该面贴合打印平台。</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>访问服务器时出错。</translation>
    </message>
    <message>
        <source>Do you want to abort printing?</source>
        <translation>是否中止打印？</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do yout want to abort it?</source>
        <translation>正在保存文件，是否中止？</translation>
    </message>
    <message>
        <source>Slice task is in progress, do yout want to abort it?</source>
        <translation>正在切片，是否中止？</translation>
    </message>
    <message>
        <source>Print task is in progress, do yout want to abort it?</source>
        <translation>打印任务正在进行，是否中止？</translation>
    </message>
    <message>
        <source>Do you want to disconnect machine?</source>
        <translation>是否断开与打印机的连接？</translation>
    </message>
    <message>
        <source>Auto Supports will delete current supports, sure to continue?</source>
        <translation>自动支撑将删除当前所有支撑，确定继续吗？</translation>
    </message>
    <message>
        <source>Upgrading firmware might interrupt the printer&apos;s task, ensure your printer is in an idle state.</source>
        <translation>更新固件可能会中断打印机正在执行的任务，请确保打印机处于空闲状态。</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>网络错误！</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>连接失败！</translation>
    </message>
    <message>
        <source>A new version of the firmware has been downloaded, you can upgrade it now.</source>
        <translation>新版固件已下载，现在即可更新。</translation>
    </message>
    <message>
        <source>Firmware has been uploaded, reboot your printer to complete the update.</source>
        <translation>固件已发送完毕，请重启打印机以完成更新。</translation>
    </message>
    <message>
        <source>Language has changed and takes effect the next time the software is started.</source>
        <translation>语言已更改，将在下次启动软件时生效。</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>文件加载失败</translation>
    </message>
    <message>
        <source>Machine is busy, pending...</source>
        <translation>打印机忙碌中，请稍候...</translation>
    </message>
    <message>
        <source>Find some errors with this model, do you want to delete it?</source>
        <translation>此模型存在错误，是否删除？</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>此模型不在平台范围内，是否将其放到平台上？</translation>
    </message>
    <message>
        <source>Models are off the platform, do you want to continue slicing?</source>
        <translation>有模型不在平台范围内，是否继续切片？</translation>
    </message>
    <message>
        <source>No firmware available.</source>
        <translation>没有可用的固件。</translation>
    </message>
    <message>
        <source>No machine available.</source>
        <translation>没有可用的打印机。</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the pdf file.</source>
        <translation>文件缺失，或找不到可打开PDF文件的应用程序。</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>内存不足！</translation>
    </message>
    <message>
        <source>Model with supports can not be edited. Will you delete the supports to continue editing?</source>
        <translation>带支撑的模型无法编辑。是否删除支撑以继续编辑？</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>关闭前是否保存对此文件的更改？</translation>
    </message>
    <message>
        <source>Save supports to this file now?</source>
        <translation>是否立即将支撑保存到此文件？</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>文件保存失败</translation>
    </message>
    <message>
        <source>There&apos;s nothing in scene, load a model and click Print again.</source>
        <translation>场景中没有模型，请加载模型后再次点击“打印”。</translation>
    </message>
    <message>
        <source>Something went wrong during sending firmware!</source>
        <translation>发送固件时出错！</translation>
    </message>
    <message>
        <source>Something went wrong during sending gcode!</source>
        <translation>发送G代码时出错！</translation>
    </message>
    <message>
        <source>Something went wrong during slicing!</source>
        <translation>切片时出错！</translation>
    </message>
    <message>
        <source>You are running the latest version of Ulmasquire.</source>
        <translation>您使用的已是最新版 Ulmasquire。</translation>
    </message>
    <message>
        <source>A new version of Ulmasquire is available, would you like to download?</source>
        <translation>Ulmasquire 有新版本可用，是否下载？</translation>
    </message>
    <message>
        <source>Support structures generation finished.</source>
        <translation>支撑结构已生成。</translation>
    </message>
    <message>
        <source>Last task is in progress, pending...</source>
        <translation>上一个任务仍在进行中，请稍候...</translation>
    </message>
    <message>
        <source>Printer&apos;s TF card is out of space.</source>
        <translation>打印机的TF卡空间不足。</translation>
    </message>
    <message>
        <source>Update firmware task is in progress, pending...</source>
        <translation>正在更新固件，请稍候...</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>未知错误！</translation>
    </message>
    <message>
        <source>Left Extruder is unsupported for selected type of machine.</source>
        <translation>所选打印机型号不支持左挤出机。</translation>
    </message>
</context>
<context>
    <name>gcode</name>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
</context>
<context>
    <name>motor</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
</context>
<context>
    <name>roll</name>
    <message>
        <source>Forward</source>
        <translation>正转</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>反转</translation>
    </message>
</context>
<context>
    <name>temp</name>
    <message>
        <source>Extruder</source>
        <translation>挤出机</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>右挤出机</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>左挤出机</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>Extruder Current</source>
        <translation>挤出机当前温度</translation>
    </message>
    <message>
        <source>Extruder Target</source>
        <translation>挤出机目标温度</translation>
    </message>
    <message>
        <source>Right Current</source>
        <translation>右侧当前温度</translation>
    </message>
    <message>
        <source>Right Target</source>
        <translation>右侧目标温度</translation>
    </message>
    <message>
        <source>Left Current</source>
        <translation>左侧当前温度</translation>
    </message>
    <message>
        <source>Left Target</source>
        <translation>左侧目标温度</translation>
    </message>
    <message>
        <source>Platform Current</source>
        <translation>平台当前温度</translation>
    </message>
    <message>
        <source>Platform Target</source>
        <translation>平台目标温度</translation>
    </message>
</context>
<context>
    <name>quality</name>
    <message>
        <source>Low (Faster)</source>
        <translation>低（较快）</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>High (Slower)</source>
        <translation>高（较慢）</translation>
    </message>
    <message>
        <source>Hyper</source>
        <translation>超高</translation>
    </message>
</context>
</TS>
