<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>def</name>
    <message>
        <source>About Ulmasquire</source>
        <translation>Ulmasquire 정보</translation>
    </message>
    <message>
        <source>Ulmasquire</source>
        <translation>Ulmasquire</translation>
    </message>
    <message>
        <source>Connect Machine</source>
        <translation>프린터 연결</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>업데이트 확인</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>제어판</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>오류</translation>
    </message>
    <message>
        <source>Set Extruder</source>
        <translation>익스트루더 설정</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Machine Information</source>
        <translation>프린터 정보</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>위치 설정</translation>
    </message>
    <message>
        <source>On Board Preferences</source>
        <translation>프린터 본체 설정</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>환경 설정</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>회전 설정</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>크기 설정</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>불러올 파일 선택</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>저장할 위치 선택</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>출력</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>펌웨어 업데이트</translation>
    </message>
    <message>
        <source>Set View</source>
        <translation>시점 설정</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>파일(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>편집(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>출력(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>보기(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>도구(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>도움말(&amp;H)</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>새 프로젝트</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>프로젝트 저장</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>파일 불러오기...</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>다른 이름으로 저장...</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>예제</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>최근 파일</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>최근 파일 목록 지우기</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>실행 취소</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>다시 실행</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>모두 선택</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>복제</translation>
    </message>
    <message>
        <source>Surface to Platform</source>
        <translation>면을 플랫폼에 놓기</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>서포트</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>연결 해제</translation>
    </message>
    <message>
        <source>Machine Type</source>
        <translation>기종</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>기본 시점</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>윗면</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>밑면</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>좌측면</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>우측면</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>정면</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>뒷면</translation>
    </message>
    <message>
        <source>Show Model Outline</source>
        <translation>모델 윤곽선 표시</translation>
    </message>
    <message>
        <source>Show Steep Overhang</source>
        <translation>가파른 오버행 표시</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>도움말 보기</translation>
    </message>
    <message>
        <source>Model Sharing</source>
        <translation>모델 공유</translation>
    </message>
    <message>
        <source>&amp;Homing</source>
        <translation>원점 복귀(&amp;H)</translation>
    </message>
    <message>
        <source>Homing All</source>
        <translation>모든 축 원점 복귀</translation>
    </message>
    <message>
        <source>Homing X</source>
        <translation>X축 원점 복귀</translation>
    </message>
    <message>
        <source>Homing Y</source>
        <translation>Y축 원점 복귀</translation>
    </message>
    <message>
        <source>Homing Z</source>
        <translation>Z축 원점 복귀</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>불러오기</translation>
    </message>
    <message>
        <source>View</source>
        <translation>시점</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>이동</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>회전</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>크기</translation>
    </message>
    <message>
        <source>Extruder</source>
        <translation>익스트루더</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>플랫폼으로</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>중앙으로</translation>
    </message>
    <message>
        <source>Inches-&gt;mm</source>
        <translation>인치-&gt;mm</translation>
    </message>
    <message>
        <source>mm-&gt;Inches</source>
        <translation>mm-&gt;인치</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>최대화</translation>
    </message>
    <message>
        <source>Use Right Extruder</source>
        <translation>오른쪽 익스트루더 사용</translation>
    </message>
    <message>
        <source>Use Left Extruder</source>
        <translation>왼쪽 익스트루더 사용</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>중단</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>추가</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>수정</translation>
    </message>
    <message>
        <source>Auto Supports</source>
        <translation>자동 서포트</translation>
    </message>
    <message>
        <source>Clear Supports</source>
        <translation>서포트 삭제</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>정지</translation>
    </message>
    <message>
        <source>Center X</source>
        <translation>X 중앙으로</translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation>Y 중앙으로</translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation>Z 중앙으로</translation>
    </message>
    <message>
        <source>Make current position zero</source>
        <translation>현재 위치를 원점으로 설정</translation>
    </message>
    <message>
        <source>LED Color</source>
        <translation>LED 색상</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>켜기</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>끄기</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>적용</translation>
    </message>
    <message>
        <source>Save Configuration</source>
        <translation>설정 저장</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>More Options &gt;&gt;</source>
        <translation>추가 옵션 &gt;&gt;</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>다시 검색</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>기본값 복원</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>예상 출력 시간</translation>
    </message>
    <message>
        <source>Estimated Material Right</source>
        <translation>예상 재료 사용량(오른쪽)</translation>
    </message>
    <message>
        <source>Estimated Material Left</source>
        <translation>예상 재료 사용량(왼쪽)</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>시간</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>분</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation>프린터 상태</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>준비 완료</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>작업 중</translation>
    </message>
    <message>
        <source>Preheat</source>
        <translation>예열 중</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>출력 중</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>일시 정지됨</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>출력 진행률</translation>
    </message>
    <message>
        <source>Print Controls</source>
        <translation>출력 제어</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>재개</translation>
    </message>
    <message>
        <source>Generating support structures...</source>
        <translation>서포트 구조 생성 중...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>파일 불러오는 중</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>파일 저장 중</translation>
    </message>
    <message>
        <source>Sending gcode...</source>
        <translation>G코드 전송 중...</translation>
    </message>
    <message>
        <source>Sending firmware...</source>
        <translation>펌웨어 전송 중...</translation>
    </message>
    <message>
        <source>Slicing model...</source>
        <translation>모델 슬라이스 중...</translation>
    </message>
    <message>
        <source>Connect Mode</source>
        <translation>연결 방식</translation>
    </message>
    <message>
        <source>Select Machine</source>
        <translation>프린터 선택</translation>
    </message>
    <message>
        <source>IP Address (port)</source>
        <translation>IP 주소(포트)</translation>
    </message>
    <message>
        <source>I want to</source>
        <translation>원하는 작업</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>미리 보기</translation>
    </message>
    <message>
        <source>Print When Slice Done</source>
        <translation>슬라이스 후 출력</translation>
    </message>
    <message>
        <source>Slice Engine</source>
        <translation>슬라이스 엔진</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>재료 종류</translation>
    </message>
    <message>
        <source>Material Right</source>
        <translation>재료(오른쪽)</translation>
    </message>
    <message>
        <source>Material Left</source>
        <translation>재료(왼쪽)</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>오른쪽 익스트루더</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>왼쪽 익스트루더</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>해상도</translation>
    </message>
    <message>
        <source>Raft</source>
        <translation>래프트</translation>
    </message>
    <message>
        <source>Wall</source>
        <translation>보호벽</translation>
    </message>
    <message>
        <source>Skirt</source>
        <translation>스커트</translation>
    </message>
    <message>
        <source>Use Editable Supports</source>
        <translation>편집 가능한 서포트 사용</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>레이어</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>레이어 높이</translation>
    </message>
    <message>
        <source>First Layer Height</source>
        <translation>첫 레이어 높이</translation>
    </message>
    <message>
        <source>Number of Shells</source>
        <translation>외벽 수</translation>
    </message>
    <message>
        <source>Infill</source>
        <translation>내부 채움</translation>
    </message>
    <message>
        <source>Fill Density</source>
        <translation>내부 채움 밀도</translation>
    </message>
    <message>
        <source>Fill Pattern</source>
        <translation>내부 채움 패턴</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>직선</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>사각형</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>육각형</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>속도</translation>
    </message>
    <message>
        <source>Print Speed</source>
        <translation>출력 속도</translation>
    </message>
    <message>
        <source>Support Speed</source>
        <translation>서포트 속도</translation>
    </message>
    <message>
        <source>Travel Speed</source>
        <translation>이동 속도</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>온도</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>플랫폼</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>기타</translation>
    </message>
    <message>
        <source>Enable Cooling Fan</source>
        <translation>냉각 팬 사용</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>자동</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>예</translation>
    </message>
    <message>
        <source>No</source>
        <translation>아니요</translation>
    </message>
    <message>
        <source>Overhang Threshold</source>
        <translation>오버행 임계값</translation>
    </message>
    <message>
        <source>Exterior Support Only</source>
        <translation>외부 서포트만</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>프린터 이름</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>펌웨어 버전</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>시리얼 번호</translation>
    </message>
    <message>
        <source>Machine Size</source>
        <translation>출력 크기</translation>
    </message>
    <message>
        <source>Extruder Count</source>
        <translation>익스트루더 수</translation>
    </message>
    <message>
        <source>Jog Controls</source>
        <translation>조그 제어</translation>
    </message>
    <message>
        <source>Jog Mode</source>
        <translation>조그 모드</translation>
    </message>
    <message>
        <source>Continuous Jog</source>
        <translation>연속 조그</translation>
    </message>
    <message>
        <source>X/Y Speed</source>
        <translation>X/Y 속도</translation>
    </message>
    <message>
        <source>Z Speed</source>
        <translation>Z 속도</translation>
    </message>
    <message>
        <source>Limit Switch</source>
        <translation>리미트 스위치</translation>
    </message>
    <message>
        <source>X Maximum Switch</source>
        <translation>X 최대 스위치</translation>
    </message>
    <message>
        <source>Y Maximum Switch</source>
        <translation>Y 최대 스위치</translation>
    </message>
    <message>
        <source>Z Minimum Switch</source>
        <translation>Z 최소 스위치</translation>
    </message>
    <message>
        <source>Triggered</source>
        <translation>작동</translation>
    </message>
    <message>
        <source>Not Triggered</source>
        <translation>미작동</translation>
    </message>
    <message>
        <source>Cooling Fan Controls</source>
        <translation>냉각 팬 제어</translation>
    </message>
    <message>
        <source>Stepper Motor Controls</source>
        <translation>스테핑 모터 제어</translation>
    </message>
    <message>
        <source>Extruder Controls</source>
        <translation>익스트루더 제어</translation>
    </message>
    <message>
        <source>Motor Speed (RPM)</source>
        <translation>모터 속도(RPM)</translation>
    </message>
    <message>
        <source>Extrude Duration</source>
        <translation>압출 시간</translation>
    </message>
    <message>
        <source>Motor Controls</source>
        <translation>모터 제어</translation>
    </message>
    <message>
        <source>Temperature Controls</source>
        <translation>온도 제어</translation>
    </message>
    <message>
        <source>Temperature Plot</source>
        <translation>온도 그래프</translation>
    </message>
    <message>
        <source>When Extruder and Platform are both need to heat up, Extruder will NOT heat up until Platform reach the given temperature.</source>
        <translation>익스트루더와 플랫폼을 모두 가열해야 하는 경우, 플랫폼이 목표 온도에 도달할 때까지 익스트루더는 가열되지 않습니다.</translation>
    </message>
    <message>
        <source>The Ulmasquire authors. All rights reserved.</source>
        <translation>Ulmasquire 개발자. 모든 권리 보유.</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>업데이트 확인 중...</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>시작 시 업데이트 확인</translation>
    </message>
    <message>
        <source>Extruder Distance</source>
        <translation>익스트루더 간 거리</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Machine Name (32 Bytes)</source>
        <translation>프린터 이름(32바이트)</translation>
    </message>
    <message>
        <source>No Models Selected, Select a Model to Edit It.</source>
        <translation>선택된 모델이 없습니다. 편집할 모델을 선택하십시오.</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>펌웨어 선택</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>비율 고정</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>버전</translation>
    </message>
    <message>
        <source>Double click surface to touch build platform.</source>
        <translation>플랫폼에 놓을 면을 더블 클릭하십시오.</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>서버에 접속하는 중 오류가 발생했습니다.</translation>
    </message>
    <message>
        <source>Do you want to abort printing?</source>
        <translation>출력을 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do yout want to abort it?</source>
        <translation>파일을 저장하는 중입니다. 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do yout want to abort it?</source>
        <translation>슬라이스하는 중입니다. 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>Print task is in progress, do yout want to abort it?</source>
        <translation>출력 작업이 진행 중입니다. 중단하시겠습니까?</translation>
    </message>
    <message>
        <source>Do you want to disconnect machine?</source>
        <translation>프린터 연결을 해제하시겠습니까?</translation>
    </message>
    <message>
        <source>Auto Supports will delete current supports, sure to continue?</source>
        <translation>자동 서포트를 실행하면 현재 서포트가 삭제됩니다. 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>Upgrading firmware might interrupt the printer&apos;s task, ensure your printer is in an idle state.</source>
        <translation>펌웨어를 업데이트하면 프린터에서 진행 중인 작업이 중단될 수 있습니다. 프린터가 대기 상태인지 확인하십시오.</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>네트워크 오류가 발생했습니다.</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>연결에 실패했습니다.</translation>
    </message>
    <message>
        <source>A new version of the firmware has been downloaded, you can upgrade it now.</source>
        <translation>새 버전의 펌웨어를 다운로드했습니다. 지금 업데이트할 수 있습니다.</translation>
    </message>
    <message>
        <source>Firmware has been uploaded, reboot your printer to complete the update.</source>
        <translation>펌웨어를 전송했습니다. 업데이트를 완료하려면 프린터를 다시 시작하십시오.</translation>
    </message>
    <message>
        <source>Language has changed and takes effect the next time the software is started.</source>
        <translation>언어가 변경되었습니다. 다음에 프로그램을 시작할 때 적용됩니다.</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>파일을 불러오지 못했습니다</translation>
    </message>
    <message>
        <source>Machine is busy, pending...</source>
        <translation>프린터가 작업 중입니다. 잠시 기다려 주십시오...</translation>
    </message>
    <message>
        <source>Find some errors with this model, do you want to delete it?</source>
        <translation>이 모델에서 오류가 발견되었습니다. 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>이 모델이 플랫폼 위에 있지 않습니다. 플랫폼 위에 놓으시겠습니까?</translation>
    </message>
    <message>
        <source>Models are off the platform, do you want to continue slicing?</source>
        <translation>플랫폼 위에 있지 않은 모델이 있습니다. 슬라이스를 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>No firmware available.</source>
        <translation>사용 가능한 펌웨어가 없습니다.</translation>
    </message>
    <message>
        <source>No machine available.</source>
        <translation>사용 가능한 프린터가 없습니다.</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the pdf file.</source>
        <translation>파일이 없거나 PDF 파일을 열 수 있는 프로그램을 찾을 수 없습니다.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>메모리가 부족합니다.</translation>
    </message>
    <message>
        <source>Model with supports can not be edited. Will you delete the supports to continue editing?</source>
        <translation>서포트가 있는 모델은 편집할 수 없습니다. 서포트를 삭제하고 편집을 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>닫기 전에 이 파일의 변경 내용을 저장하시겠습니까?</translation>
    </message>
    <message>
        <source>Save supports to this file now?</source>
        <translation>서포트를 지금 이 파일에 저장하시겠습니까?</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>파일을 저장하지 못했습니다</translation>
    </message>
    <message>
        <source>There&apos;s nothing in scene, load a model and click Print again.</source>
        <translation>장면에 아무것도 없습니다. 모델을 불러온 후 &apos;출력&apos;을 다시 클릭하십시오.</translation>
    </message>
    <message>
        <source>Something went wrong during sending firmware!</source>
        <translation>펌웨어를 전송하는 중 문제가 발생했습니다.</translation>
    </message>
    <message>
        <source>Something went wrong during sending gcode!</source>
        <translation>G코드를 전송하는 중 문제가 발생했습니다.</translation>
    </message>
    <message>
        <source>Something went wrong during slicing!</source>
        <translation>슬라이스하는 중 문제가 발생했습니다.</translation>
    </message>
    <message>
        <source>You are running the latest version of Ulmasquire.</source>
        <translation>최신 버전의 Ulmasquire를 사용하고 있습니다.</translation>
    </message>
    <message>
        <source>A new version of Ulmasquire is available, would you like to download?</source>
        <translation>Ulmasquire의 새 버전을 사용할 수 있습니다. 다운로드하시겠습니까?</translation>
    </message>
    <message>
        <source>Support structures generation finished.</source>
        <translation>서포트 구조 생성이 완료되었습니다.</translation>
    </message>
    <message>
        <source>Last task is in progress, pending...</source>
        <translation>이전 작업이 진행 중입니다. 잠시 기다려 주십시오...</translation>
    </message>
    <message>
        <source>Printer&apos;s TF card is out of space.</source>
        <translation>프린터의 microSD 카드 공간이 부족합니다.</translation>
    </message>
    <message>
        <source>Update firmware task is in progress, pending...</source>
        <translation>펌웨어 업데이트가 진행 중입니다. 잠시 기다려 주십시오...</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>알 수 없는 오류가 발생했습니다.</translation>
    </message>
    <message>
        <source>Left Extruder is unsupported for selected type of machine.</source>
        <translation>선택한 기종에서는 왼쪽 익스트루더를 사용할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>gcode</name>
    <message>
        <source>Print</source>
        <translation>출력</translation>
    </message>
</context>
<context>
    <name>motor</name>
    <message>
        <source>Enable</source>
        <translation>활성화</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>비활성화</translation>
    </message>
</context>
<context>
    <name>roll</name>
    <message>
        <source>Forward</source>
        <translation>정회전</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>역회전</translation>
    </message>
</context>
<context>
    <name>temp</name>
    <message>
        <source>Extruder</source>
        <translation>익스트루더</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>오른쪽 익스트루더</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>왼쪽 익스트루더</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>플랫폼</translation>
    </message>
    <message>
        <source>Extruder Current</source>
        <translation>익스트루더 현재</translation>
    </message>
    <message>
        <source>Extruder Target</source>
        <translation>익스트루더 목표</translation>
    </message>
    <message>
        <source>Right Current</source>
        <translation>오른쪽 현재</translation>
    </message>
    <message>
        <source>Right Target</source>
        <translation>오른쪽 목표</translation>
    </message>
    <message>
        <source>Left Current</source>
        <translation>왼쪽 현재</translation>
    </message>
    <message>
        <source>Left Target</source>
        <translation>왼쪽 목표</translation>
    </message>
    <message>
        <source>Platform Current</source>
        <translation>플랫폼 현재</translation>
    </message>
    <message>
        <source>Platform Target</source>
        <translation>플랫폼 목표</translation>
    </message>
</context>
<context>
    <name>quality</name>
    <message>
        <source>Low (Faster)</source>
        <translation>낮음(빠름)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>표준</translation>
    </message>
    <message>
        <source>High (Slower)</source>
        <translation>높음(느림)</translation>
    </message>
    <message>
        <source>Hyper</source>
        <translation>최고</translation>
    </message>
</context>
</TS>
