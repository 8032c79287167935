<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>def</name>
    <message>
        <source>About Ulmasquire</source>
        <translation>Ulmasquireについて</translation>
    </message>
    <message>
        <source>Ulmasquire</source>
        <translation>Ulmasquire</translation>
    </message>
    <message>
        <source>Connect Machine</source>
        <translation>プリンターに接続</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>コントロールパネル</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Set Extruder</source>
        <translation>押出機の設定</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Machine Information</source>
        <translation>プリンター情報</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>位置の設定</translation>
    </message>
    <message>
        <source>On Board Preferences</source>
        <translation>プリンター本体の設定</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>回転の設定</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>寸法の設定</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>読み込むファイルを選択</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>保存先を選択</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>ファームウェアの更新</translation>
    </message>
    <message>
        <source>Set View</source>
        <translation>視点の設定</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>印刷(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>ツール(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新規プロジェクト</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>プロジェクトを保存</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>ファイルを読み込む...</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>名前を付けて保存...</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>サンプル</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近使ったファイル</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>最近使ったファイルの一覧を消去</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Surface to Platform</source>
        <translation>面をベッドに置く</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>サポート</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>切断</translation>
    </message>
    <message>
        <source>Machine Type</source>
        <translation>機種</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>初期視点</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>上面</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>底面</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>左側面</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>右側面</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>正面</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>背面</translation>
    </message>
    <message>
        <source>Show Model Outline</source>
        <translation>モデルの輪郭を表示</translation>
    </message>
    <message>
        <source>Show Steep Overhang</source>
        <translation>急なオーバーハングを表示</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>ヘルプを表示</translation>
    </message>
    <message>
        <source>Model Sharing</source>
        <translation>モデル共有</translation>
    </message>
    <message>
        <source>&amp;Homing</source>
        <translation>原点復帰(&amp;H)</translation>
    </message>
    <message>
        <source>Homing All</source>
        <translation>全軸を原点復帰</translation>
    </message>
    <message>
        <source>Homing X</source>
        <translation>X軸を原点復帰</translation>
    </message>
    <message>
        <source>Homing Y</source>
        <translation>Y軸を原点復帰</translation>
    </message>
    <message>
        <source>Homing Z</source>
        <translation>Z軸を原点復帰</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>View</source>
        <translation>視点</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>拡大縮小</translation>
    </message>
    <message>
        <source>Extruder</source>
        <translation>押出機</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>ベッドへ</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中央へ</translation>
    </message>
    <message>
        <source>Inches-&gt;mm</source>
        <translation>インチ-&gt;mm</translation>
    </message>
    <message>
        <source>mm-&gt;Inches</source>
        <translation>mm-&gt;インチ</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Use Right Extruder</source>
        <translation>右押出機を使用</translation>
    </message>
    <message>
        <source>Use Left Extruder</source>
        <translation>左押出機を使用</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>Auto Supports</source>
        <translation>自動
サポート</translation>
    </message>
    <message>
        <source>Clear Supports</source>
        <translation>サポート
削除</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Center X</source>
        <translation>X中央へ</translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation>Y中央へ</translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation>Z中央へ</translation>
    </message>
    <message>
        <source>Make current position zero</source>
        <translation>現在位置を原点に設定</translation>
    </message>
    <message>
        <source>LED Color</source>
        <translation>LEDの色</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Save Configuration</source>
        <translation>設定を保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>More Options &gt;&gt;</source>
        <translation>詳細設定 &gt;&gt;</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>再検索</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>初期設定に戻す</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>予想印刷時間</translation>
    </message>
    <message>
        <source>Estimated Material Right</source>
        <translation>予想材料使用量（右）</translation>
    </message>
    <message>
        <source>Estimated Material Left</source>
        <translation>予想材料使用量（左）</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation>プリンターの状態</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>処理中</translation>
    </message>
    <message>
        <source>Preheat</source>
        <translation>予熱中</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>印刷中</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>印刷の進捗</translation>
    </message>
    <message>
        <source>Print Controls</source>
        <translation>印刷制御</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Generating support structures...</source>
        <translation>サポート構造を生成中...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>ファイルを読み込み中</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>ファイルを保存中</translation>
    </message>
    <message>
        <source>Sending gcode...</source>
        <translation>Gコードを送信中...</translation>
    </message>
    <message>
        <source>Sending firmware...</source>
        <translation>ファームウェアを送信中...</translation>
    </message>
    <message>
        <source>Slicing model...</source>
        <translation>モデルをスライス中...</translation>
    </message>
    <message>
        <source>Connect Mode</source>
        <translation>接続方法</translation>
    </message>
    <message>
        <source>Select Machine</source>
        <translation>プリンターを選択</translation>
    </message>
    <message>
        <source>IP Address (port)</source>
        <translation>IPアドレス（ポート）</translation>
    </message>
    <message>
        <source>I want to</source>
        <translation>実行する操作</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Print When Slice Done</source>
        <translation>スライス後に印刷</translation>
    </message>
    <message>
        <source>Slice Engine</source>
        <translation>スライスエンジン</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>材料の種類</translation>
    </message>
    <message>
        <source>Material Right</source>
        <translation>材料（右）</translation>
    </message>
    <message>
        <source>Material Left</source>
        <translation>材料（左）</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>有効</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>無効</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>右押出機</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>左押出機</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Raft</source>
        <translation>ラフト</translation>
    </message>
    <message>
        <source>Wall</source>
        <translation>保護壁</translation>
    </message>
    <message>
        <source>Skirt</source>
        <translation>スカート</translation>
    </message>
    <message>
        <source>Use Editable Supports</source>
        <translation>編集可能なサポートを使用</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>レイヤー高さ</translation>
    </message>
    <message>
        <source>First Layer Height</source>
        <translation>初期レイヤー高さ</translation>
    </message>
    <message>
        <source>Number of Shells</source>
        <translation>外周の数</translation>
    </message>
    <message>
        <source>Infill</source>
        <translation>インフィル</translation>
    </message>
    <message>
        <source>Fill Density</source>
        <translation>インフィル密度</translation>
    </message>
    <message>
        <source>Fill Pattern</source>
        <translation>インフィルパターン</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直線</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>四角形</translation>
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
        <translation>印刷速度</translation>
    </message>
    <message>
        <source>Support Speed</source>
        <translation>サポート速度</translation>
    </message>
    <message>
        <source>Travel Speed</source>
        <translation>移動速度</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>ベッド</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Enable Cooling Fan</source>
        <translation>冷却ファンを使用</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Overhang Threshold</source>
        <translation>オーバーハングしきい値</translation>
    </message>
    <message>
        <source>Exterior Support Only</source>
        <translation>外側のサポートのみ</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>プリンター名</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>ファームウェアのバージョン</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>Machine Size</source>
        <translation>造形サイズ</translation>
    </message>
    <message>
        <source>Extruder Count</source>
        <translation>押出機の数</translation>
    </message>
    <message>
        <source>Jog Controls</source>
        <translation>ジョグ制御</translation>
    </message>
    <message>
        <source>Jog Mode</source>
        <translation>ジョグモード</translation>
    </message>
    <message>
        <source>Continuous Jog</source>
        <translation>連続ジョグ</translation>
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
        <translation>リミットスイッチ</translation>
    </message>
    <message>
        <source>X Maximum Switch</source>
        <translation>X最大スイッチ</translation>
    </message>
    <message>
        <source>Y Maximum Switch</source>
        <translation>Y最大スイッチ</translation>
    </message>
    <message>
        <source>Z Minimum Switch</source>
        <translation>Z最小スイッチ</translation>
    </message>
    <message>
        <source>Triggered</source>
        <translation>作動</translation>
    </message>
    <message>
        <source>Not Triggered</source>
        <translation>未作動</translation>
    </message>
    <message>
        <source>Cooling Fan Controls</source>
        <translation>冷却ファン制御</translation>
    </message>
    <message>
        <source>Stepper Motor Controls</source>
        <translation>ステッピングモーター制御</translation>
    </message>
    <message>
        <source>Extruder Controls</source>
        <translation>押出機制御</translation>
    </message>
    <message>
        <source>Motor Speed (RPM)</source>
        <translation>モーター速度（RPM）</translation>
    </message>
    <message>
        <source>Extrude Duration</source>
        <translation>押出時間</translation>
    </message>
    <message>
        <source>Motor Controls</source>
        <translation>モーター制御</translation>
    </message>
    <message>
        <source>Temperature Controls</source>
        <translation>温度制御</translation>
    </message>
    <message>
        <source>Temperature Plot</source>
        <translation>温度グラフ</translation>
    </message>
    <message>
        <source>When Extruder and Platform are both need to heat up, Extruder will NOT heat up until Platform reach the given temperature.</source>
        <translation>押出機とベッドの両方を加熱する場合、ベッドが目標温度に達するまで押出機は加熱されません。</translation>
    </message>
    <message>
        <source>The Ulmasquire authors. All rights reserved.</source>
        <translation>Ulmasquireの開発者。無断複製・転載を禁じます。</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>アップデートを確認しています...</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>起動時にアップデートを確認</translation>
    </message>
    <message>
        <source>Extruder Distance</source>
        <translation>押出機間の距離</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Machine Name (32 Bytes)</source>
        <translation>プリンター名（32バイト）</translation>
    </message>
    <message>
        <source>No Models Selected, Select a Model to Edit It.</source>
        <translation>モデルが選択されていません。編集するモデルを選択してください。</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>ファームウェアを選択</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>比率を固定</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Double click surface to touch build platform.</source>
        <translation>ベッドに置く面をダブルクリックします。</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>サーバーへのアクセス中にエラーが発生しました。</translation>
    </message>
    <message>
        <source>Do you want to abort printing?</source>
        <translation>印刷を中止しますか？</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do yout want to abort it?</source>
        <translation>ファイルを保存中です。中止しますか？</translation>
    </message>
    <message>
        <source>Slice task is in progress, do yout want to abort it?</source>
        <translation>スライス中です。中止しますか？</translation>
    </message>
    <message>
        <source>Print task is in progress, do yout want to abort it?</source>
        <translation>印刷ジョブを実行中です。中止しますか？</translation>
    </message>
    <message>
        <source>Do you want to disconnect machine?</source>
        <translation>プリンターとの接続を切断しますか？</translation>
    </message>
    <message>
        <source>Auto Supports will delete current supports, sure to continue?</source>
        <translation>自動サポートを実行すると、現在のサポートは削除されます。続行しますか？</translation>
    </message>
    <message>
        <source>Upgrading firmware might interrupt the printer&apos;s task, ensure your printer is in an idle state.</source>
        <translation>ファームウェアを更新すると、プリンターで実行中の処理が中断されることがあります。プリンターが待機状態であることを確認してください。</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>ネットワークエラーが発生しました。</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>接続に失敗しました。</translation>
    </message>
    <message>
        <source>A new version of the firmware has been downloaded, you can upgrade it now.</source>
        <translation>新しいバージョンのファームウェアをダウンロードしました。今すぐ更新できます。</translation>
    </message>
    <message>
        <source>Firmware has been uploaded, reboot your printer to complete the update.</source>
        <translation>ファームウェアを送信しました。更新を完了するには、プリンターを再起動してください。</translation>
    </message>
    <message>
        <source>Language has changed and takes effect the next time the software is started.</source>
        <translation>言語を変更しました。次回ソフトウェアを起動したときに反映されます。</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>ファイルの読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Machine is busy, pending...</source>
        <translation>プリンターは処理中です。お待ちください...</translation>
    </message>
    <message>
        <source>Find some errors with this model, do you want to delete it?</source>
        <translation>このモデルにエラーが見つかりました。削除しますか？</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>このモデルはベッド上に置かれていません。ベッド上に配置しますか？</translation>
    </message>
    <message>
        <source>Models are off the platform, do you want to continue slicing?</source>
        <translation>ベッド上に置かれていないモデルがあります。スライスを続行しますか？</translation>
    </message>
    <message>
        <source>No firmware available.</source>
        <translation>利用できるファームウェアがありません。</translation>
    </message>
    <message>
        <source>No machine available.</source>
        <translation>利用できるプリンターがありません。</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the pdf file.</source>
        <translation>ファイルが見つからないか、PDFファイルを開くアプリケーションが見つかりません。</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>メモリが不足しています。</translation>
    </message>
    <message>
        <source>Model with supports can not be edited. Will you delete the supports to continue editing?</source>
        <translation>サポート付きのモデルは編集できません。サポートを削除して編集を続けますか？</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>閉じる前に、このファイルへの変更を保存しますか？</translation>
    </message>
    <message>
        <source>Save supports to this file now?</source>
        <translation>サポートを今すぐこのファイルに保存しますか？</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>ファイルの保存に失敗しました</translation>
    </message>
    <message>
        <source>There&apos;s nothing in scene, load a model and click Print again.</source>
        <translation>シーンに何もありません。モデルを読み込んでから、もう一度「印刷」をクリックしてください。</translation>
    </message>
    <message>
        <source>Something went wrong during sending firmware!</source>
        <translation>ファームウェアの送信中に問題が発生しました。</translation>
    </message>
    <message>
        <source>Something went wrong during sending gcode!</source>
        <translation>Gコードの送信中に問題が発生しました。</translation>
    </message>
    <message>
        <source>Something went wrong during slicing!</source>
        <translation>スライス中に問題が発生しました。</translation>
    </message>
    <message>
        <source>You are running the latest version of Ulmasquire.</source>
        <translation>お使いのUlmasquireは最新バージョンです。</translation>
    </message>
    <message>
        <source>A new version of Ulmasquire is available, would you like to download?</source>
        <translation>Ulmasquireの新しいバージョンが利用可能です。ダウンロードしますか？</translation>
    </message>
    <message>
        <source>Support structures generation finished.</source>
        <translation>サポート構造の生成が完了しました。</translation>
    </message>
    <message>
        <source>Last task is in progress, pending...</source>
        <translation>前の処理を実行中です。お待ちください...</translation>
    </message>
    <message>
        <source>Printer&apos;s TF card is out of space.</source>
        <translation>プリンターのmicroSDカードの空き容量が不足しています。</translation>
    </message>
    <message>
        <source>Update firmware task is in progress, pending...</source>
        <translation>ファームウェアを更新中です。お待ちください...</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>不明なエラーが発生しました。</translation>
    </message>
    <message>
        <source>Left Extruder is unsupported for selected type of machine.</source>
        <translation>選択した機種では左押出機を使用できません。</translation>
    </message>
</context>
<context>
    <name>gcode</name>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
</context>
<context>
    <name>motor</name>
    <message>
        <source>Enable</source>
        <translation>有効にする</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>無効にする</translation>
    </message>
</context>
<context>
    <name>roll</name>
    <message>
        <source>Forward</source>
        <translation>正転</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>逆転</translation>
    </message>
</context>
<context>
    <name>temp</name>
    <message>
        <source>Extruder</source>
        <translation>押出機</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>右押出機</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>左押出機</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>ベッド</translation>
    </message>
    <message>
        <source>Extruder Current</source>
        <translation>押出機の現在温度</translation>
    </message>
    <message>
        <source>Extruder Target</source>
        <translation>押出機の目標温度</translation>
    </message>
    <message>
        <source>Right Current</source>
        <translation>右の現在温度</translation>
    </message>
    <message>
        <source>Right Target</source>
        <translation>右の目標温度</translation>
    </message>
    <message>
        <source>Left Current</source>
        <translation>左の現在温度</translation>
    </message>
    <message>
        <source>Left Target</source>
        <translation>左の目標温度</translation>
    </message>
    <message>
        <source>Platform Current</source>
        <translation>ベッドの現在温度</translation>
    </message>
    <message>
        <source>Platform Target</source>
        <translation>ベッドの目標温度</translation>
    </message>
</context>
<context>
    <name>quality</name>
    <message>
        <source>Low (Faster)</source>
        <translation>低（速い）</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>High (Slower)</source>
        <translation>高（遅い）</translation>
    </message>
    <message>
        <source>Hyper</source>
        <translation>最高</translation>
    </message>
</context>
</TS>
