<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>def</name>
    <message>
        <source>About Ulmasquire</source>
        <translation>關於 Ulmasquire</translation>
    </message>
    <message>
        <source>Ulmasquire</source>
        <translation>Ulmasquire</translation>
    </message>
    <message>
        <source>Connect Machine</source>
        <translation>連線印表機</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>檢查更新</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>控制面板</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Set Extruder</source>
        <translation>設定擠出機</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>訊息</translation>
    </message>
    <message>
        <source>Machine Information</source>
        <translation>印表機資訊</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>設定位置</translation>
    </message>
    <message>
        <source>On Board Preferences</source>
        <translation>印表機設定</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好設定</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>設定旋轉</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>設定尺寸</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>選擇要載入的檔案</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>選擇檔案儲存位置</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>列印</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>更新韌體</translation>
    </message>
    <message>
        <source>Set View</source>
        <translation>設定視圖</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>檔案(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編輯(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>列印(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>檢視(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>工具(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>說明(&amp;H)</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新增專案</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>儲存專案</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>載入檔案...</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存新檔...</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>範例</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近的檔案</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>清除最近檔案清單</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>復原</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Surface to Platform</source>
        <translation>選面貼合平台</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>支撐</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>中斷連線</translation>
    </message>
    <message>
        <source>Machine Type</source>
        <translation>印表機型號</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>初始視圖</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>上視圖</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>下視圖</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>左視圖</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>右視圖</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>前視圖</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>後視圖</translation>
    </message>
    <message>
        <source>Show Model Outline</source>
        <translation>顯示模型輪廓</translation>
    </message>
    <message>
        <source>Show Steep Overhang</source>
        <translation>顯示陡峭懸垂</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>說明文件</translation>
    </message>
    <message>
        <source>Model Sharing</source>
        <translation>模型分享</translation>
    </message>
    <message>
        <source>&amp;Homing</source>
        <translation>歸零(&amp;H)</translation>
    </message>
    <message>
        <source>Homing All</source>
        <translation>全部歸零</translation>
    </message>
    <message>
        <source>Homing X</source>
        <translation>X軸歸零</translation>
    </message>
    <message>
        <source>Homing Y</source>
        <translation>Y軸歸零</translation>
    </message>
    <message>
        <source>Homing Z</source>
        <translation>Z軸歸零</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>載入</translation>
    </message>
    <message>
        <source>View</source>
        <translation>視圖</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋轉</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>縮放</translation>
    </message>
    <message>
        <source>Extruder</source>
        <translation>擠出機</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重設</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>放到平台</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>置中</translation>
    </message>
    <message>
        <source>Inches-&gt;mm</source>
        <translation>英吋-&gt;mm</translation>
    </message>
    <message>
        <source>mm-&gt;Inches</source>
        <translation>mm-&gt;英吋</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Use Right Extruder</source>
        <translation>使用右擠出機</translation>
    </message>
    <message>
        <source>Use Left Extruder</source>
        <translation>使用左擠出機</translation>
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
        <translation>新增</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Auto Supports</source>
        <translation>自動支撐</translation>
    </message>
    <message>
        <source>Clear Supports</source>
        <translation>清除支撐</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Center X</source>
        <translation>X軸置中</translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation>Y軸置中</translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation>Z軸置中</translation>
    </message>
    <message>
        <source>Make current position zero</source>
        <translation>將目前位置設為零點</translation>
    </message>
    <message>
        <source>LED Color</source>
        <translation>LED顏色</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>套用</translation>
    </message>
    <message>
        <source>Save Configuration</source>
        <translation>儲存設定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>連線</translation>
    </message>
    <message>
        <source>More Options &gt;&gt;</source>
        <translation>更多選項 &gt;&gt;</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>重新掃描</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>還原預設值</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>預估列印時間</translation>
    </message>
    <message>
        <source>Estimated Material Right</source>
        <translation>預估耗材（右側）</translation>
    </message>
    <message>
        <source>Estimated Material Left</source>
        <translation>預估耗材（左側）</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>小時</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>分鐘</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>公尺</translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation>印表機狀態</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就緒</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>忙碌中</translation>
    </message>
    <message>
        <source>Preheat</source>
        <translation>預熱中</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>列印中</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>已暫停</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>列印進度</translation>
    </message>
    <message>
        <source>Print Controls</source>
        <translation>列印控制</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>繼續</translation>
    </message>
    <message>
        <source>Generating support structures...</source>
        <translation>正在產生支撐結構...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>正在載入檔案</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>正在儲存檔案</translation>
    </message>
    <message>
        <source>Sending gcode...</source>
        <translation>正在傳送 G-code...</translation>
    </message>
    <message>
        <source>Sending firmware...</source>
        <translation>正在傳送韌體...</translation>
    </message>
    <message>
        <source>Slicing model...</source>
        <translation>正在切片模型...</translation>
    </message>
    <message>
        <source>Connect Mode</source>
        <translation>連線方式</translation>
    </message>
    <message>
        <source>Select Machine</source>
        <translation>選擇印表機</translation>
    </message>
    <message>
        <source>IP Address (port)</source>
        <translation>IP位址（連接埠）</translation>
    </message>
    <message>
        <source>I want to</source>
        <translation>我要</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>預覽</translation>
    </message>
    <message>
        <source>Print When Slice Done</source>
        <translation>切片完成後列印</translation>
    </message>
    <message>
        <source>Slice Engine</source>
        <translation>切片引擎</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>耗材類型</translation>
    </message>
    <message>
        <source>Material Right</source>
        <translation>右側耗材</translation>
    </message>
    <message>
        <source>Material Left</source>
        <translation>左側耗材</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>啟用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>右擠出機</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>左擠出機</translation>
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
        <translation>圍牆</translation>
    </message>
    <message>
        <source>Skirt</source>
        <translation>裙邊</translation>
    </message>
    <message>
        <source>Use Editable Supports</source>
        <translation>使用可編輯支撐</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>層</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>層高</translation>
    </message>
    <message>
        <source>First Layer Height</source>
        <translation>首層高度</translation>
    </message>
    <message>
        <source>Number of Shells</source>
        <translation>外殼圈數</translation>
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
        <translation>填充圖案</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直線</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>六角形</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Print Speed</source>
        <translation>列印速度</translation>
    </message>
    <message>
        <source>Support Speed</source>
        <translation>支撐速度</translation>
    </message>
    <message>
        <source>Travel Speed</source>
        <translation>空跑速度</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>溫度</translation>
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
        <translation>啟用冷卻風扇</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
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
        <translation>懸垂臨界角</translation>
    </message>
    <message>
        <source>Exterior Support Only</source>
        <translation>僅外部支撐</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>印表機名稱</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>韌體版本</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>Machine Size</source>
        <translation>列印尺寸</translation>
    </message>
    <message>
        <source>Extruder Count</source>
        <translation>擠出機數量</translation>
    </message>
    <message>
        <source>Jog Controls</source>
        <translation>移動控制</translation>
    </message>
    <message>
        <source>Jog Mode</source>
        <translation>移動模式</translation>
    </message>
    <message>
        <source>Continuous Jog</source>
        <translation>連續移動</translation>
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
        <translation>限位開關</translation>
    </message>
    <message>
        <source>X Maximum Switch</source>
        <translation>X軸最大限位</translation>
    </message>
    <message>
        <source>Y Maximum Switch</source>
        <translation>Y軸最大限位</translation>
    </message>
    <message>
        <source>Z Minimum Switch</source>
        <translation>Z軸最小限位</translation>
    </message>
    <message>
        <source>Triggered</source>
        <translation>已觸發</translation>
    </message>
    <message>
        <source>Not Triggered</source>
        <translation>未觸發</translation>
    </message>
    <message>
        <source>Cooling Fan Controls</source>
        <translation>冷卻風扇控制</translation>
    </message>
    <message>
        <source>Stepper Motor Controls</source>
        <translation>步進馬達控制</translation>
    </message>
    <message>
        <source>Extruder Controls</source>
        <translation>擠出機控制</translation>
    </message>
    <message>
        <source>Motor Speed (RPM)</source>
        <translation>馬達轉速（RPM）</translation>
    </message>
    <message>
        <source>Extrude Duration</source>
        <translation>擠出時間</translation>
    </message>
    <message>
        <source>Motor Controls</source>
        <translation>馬達控制</translation>
    </message>
    <message>
        <source>Temperature Controls</source>
        <translation>溫度控制</translation>
    </message>
    <message>
        <source>Temperature Plot</source>
        <translation>溫度曲線</translation>
    </message>
    <message>
        <source>When Extruder and Platform are both need to heat up, Extruder will NOT heat up until Platform reach the given temperature.</source>
        <translation>當擠出機和平台都需要加熱時，擠出機要等平台達到設定溫度後才會開始加熱。</translation>
    </message>
    <message>
        <source>The Ulmasquire authors. All rights reserved.</source>
        <translation>Ulmasquire 作者。保留所有權利。</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>正在檢查更新...</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>啟動後檢查更新</translation>
    </message>
    <message>
        <source>Extruder Distance</source>
        <translation>擠出機間距</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Machine Name (32 Bytes)</source>
        <translation>印表機名稱（32位元組）</translation>
    </message>
    <message>
        <source>No Models Selected, Select a Model to Edit It.</source>
        <translation>未選取模型，請選取要編輯的模型。</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>選擇韌體</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>等比縮放</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Double click surface to touch build platform.</source>
        <translation>按兩下模型的某個面，使該面貼合列印平台。</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>存取伺服器時發生錯誤。</translation>
    </message>
    <message>
        <source>Do you want to abort printing?</source>
        <translation>是否中止列印？</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do yout want to abort it?</source>
        <translation>正在儲存檔案，是否中止？</translation>
    </message>
    <message>
        <source>Slice task is in progress, do yout want to abort it?</source>
        <translation>正在切片，是否中止？</translation>
    </message>
    <message>
        <source>Print task is in progress, do yout want to abort it?</source>
        <translation>列印工作正在進行，是否中止？</translation>
    </message>
    <message>
        <source>Do you want to disconnect machine?</source>
        <translation>是否中斷與印表機的連線？</translation>
    </message>
    <message>
        <source>Auto Supports will delete current supports, sure to continue?</source>
        <translation>自動支撐將刪除目前所有支撐，確定要繼續嗎？</translation>
    </message>
    <message>
        <source>Upgrading firmware might interrupt the printer&apos;s task, ensure your printer is in an idle state.</source>
        <translation>更新韌體可能會中斷印表機正在執行的工作，請確認印表機處於閒置狀態。</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>網路錯誤！</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>連線失敗！</translation>
    </message>
    <message>
        <source>A new version of the firmware has been downloaded, you can upgrade it now.</source>
        <translation>新版韌體已下載，現在即可更新。</translation>
    </message>
    <message>
        <source>Firmware has been uploaded, reboot your printer to complete the update.</source>
        <translation>韌體已傳送完成，請重新啟動印表機以完成更新。</translation>
    </message>
    <message>
        <source>Language has changed and takes effect the next time the software is started.</source>
        <translation>語言已變更，將在下次啟動軟體時生效。</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>檔案載入失敗</translation>
    </message>
    <message>
        <source>Machine is busy, pending...</source>
        <translation>印表機忙碌中，請稍候...</translation>
    </message>
    <message>
        <source>Find some errors with this model, do you want to delete it?</source>
        <translation>此模型有錯誤，是否刪除？</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>此模型不在平台範圍內，是否將它放到平台上？</translation>
    </message>
    <message>
        <source>Models are off the platform, do you want to continue slicing?</source>
        <translation>有模型不在平台範圍內，是否繼續切片？</translation>
    </message>
    <message>
        <source>No firmware available.</source>
        <translation>沒有可用的韌體。</translation>
    </message>
    <message>
        <source>No machine available.</source>
        <translation>沒有可用的印表機。</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the pdf file.</source>
        <translation>檔案遺失，或找不到可開啟 PDF 檔案的應用程式。</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>記憶體不足！</translation>
    </message>
    <message>
        <source>Model with supports can not be edited. Will you delete the supports to continue editing?</source>
        <translation>含支撐的模型無法編輯。是否刪除支撐以繼續編輯？</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>關閉前是否儲存對此檔案的變更？</translation>
    </message>
    <message>
        <source>Save supports to this file now?</source>
        <translation>是否立即將支撐儲存到此檔案？</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>檔案儲存失敗</translation>
    </message>
    <message>
        <source>There&apos;s nothing in scene, load a model and click Print again.</source>
        <translation>場景中沒有模型，請載入模型後再按一次「列印」。</translation>
    </message>
    <message>
        <source>Something went wrong during sending firmware!</source>
        <translation>傳送韌體時發生錯誤！</translation>
    </message>
    <message>
        <source>Something went wrong during sending gcode!</source>
        <translation>傳送 G-code 時發生錯誤！</translation>
    </message>
    <message>
        <source>Something went wrong during slicing!</source>
        <translation>切片時發生錯誤！</translation>
    </message>
    <message>
        <source>You are running the latest version of Ulmasquire.</source>
        <translation>您使用的已是最新版 Ulmasquire。</translation>
    </message>
    <message>
        <source>A new version of Ulmasquire is available, would you like to download?</source>
        <translation>Ulmasquire 有新版本可用，是否下載？</translation>
    </message>
    <message>
        <source>Support structures generation finished.</source>
        <translation>支撐結構已產生。</translation>
    </message>
    <message>
        <source>Last task is in progress, pending...</source>
        <translation>上一個工作仍在進行中，請稍候...</translation>
    </message>
    <message>
        <source>Printer&apos;s TF card is out of space.</source>
        <translation>印表機的記憶卡空間不足。</translation>
    </message>
    <message>
        <source>Update firmware task is in progress, pending...</source>
        <translation>正在更新韌體，請稍候...</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>未知錯誤！</translation>
    </message>
    <message>
        <source>Left Extruder is unsupported for selected type of machine.</source>
        <translation>所選的印表機型號不支援左擠出機。</translation>
    </message>
</context>
<context>
    <name>gcode</name>
    <message>
        <source>Print</source>
        <translation>列印</translation>
    </message>
</context>
<context>
    <name>motor</name>
    <message>
        <source>Enable</source>
        <translation>啟用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>停用</translation>
    </message>
</context>
<context>
    <name>roll</name>
    <message>
        <source>Forward</source>
        <translation>正轉</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>反轉</translation>
    </message>
</context>
<context>
    <name>temp</name>
    <message>
        <source>Extruder</source>
        <translation>擠出機</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>右擠出機</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>左擠出機</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>Extruder Current</source>
        <translation>擠出機目前溫度</translation>
    </message>
    <message>
        <source>Extruder Target</source>
        <translation>擠出機目標溫度</translation>
    </message>
    <message>
        <source>Right Current</source>
        <translation>右側目前溫度</translation>
    </message>
    <message>
        <source>Right Target</source>
        <translation>右側目標溫度</translation>
    </message>
    <message>
        <source>Left Current</source>
        <translation>左側目前溫度</translation>
    </message>
    <message>
        <source>Left Target</source>
        <translation>左側目標溫度</translation>
    </message>
    <message>
        <source>Platform Current</source>
        <translation>平台目前溫度</translation>
    </message>
    <message>
        <source>Platform Target</source>
        <translation>平台目標溫度</translation>
    </message>
</context>
<context>
    <name>quality</name>
    <message>
        <source>Low (Faster)</source>
        <translation>低（較快）</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>High (Slower)</source>
        <translation>高（較慢）</translation>
    </message>
    <message>
        <source>Hyper</source>
        <translation>超高</translation>
    </message>
</context>
</TS>
