<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>def</name>
    <message>
        <source>About Ulmasquire</source>
        <translation>О программе Ulmasquire</translation>
    </message>
    <message>
        <source>Ulmasquire</source>
        <translation>Ulmasquire</translation>
    </message>
    <message>
        <source>Connect Machine</source>
        <translation>Подключить принтер</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Панель управления</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Set Extruder</source>
        <translation>Экструдер</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Machine Information</source>
        <translation>Сведения о принтере</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>On Board Preferences</source>
        <translation>Настройки принтера</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>Размеры</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>Выберите файл для открытия</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>Выберите место для сохранения файла</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation>Обновить прошивку</translation>
    </message>
    <message>
        <source>Set View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>Пе&amp;чать</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Инструменты</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Новый проект</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Сохранить проект</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>Открыть файл...</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>Примеры</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Последние файлы</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>Очистить список последних файлов</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Surface to Platform</source>
        <translation>Положить гранью на стол</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Опоры</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Machine Type</source>
        <translation>Тип принтера</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>Исходный вид</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Вид сверху</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>Вид снизу</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Вид слева</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Вид справа</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Вид спереди</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>Вид сзади</translation>
    </message>
    <message>
        <source>Show Model Outline</source>
        <translation>Показывать контур модели</translation>
    </message>
    <message>
        <source>Show Steep Overhang</source>
        <translation>Показывать крутые нависания</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>Содержание справки</translation>
    </message>
    <message>
        <source>Model Sharing</source>
        <translation>Обмен моделями</translation>
    </message>
    <message>
        <source>&amp;Homing</source>
        <translation>П&amp;арковка</translation>
    </message>
    <message>
        <source>Homing All</source>
        <translation>Парковка всех осей</translation>
    </message>
    <message>
        <source>Homing X</source>
        <translation>Парковка X</translation>
    </message>
    <message>
        <source>Homing Y</source>
        <translation>Парковка Y</translation>
    </message>
    <message>
        <source>Homing Z</source>
        <translation>Парковка Z</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Сдвиг</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Extruder</source>
        <translation>Экструдер</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>На стол</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>В центр</translation>
    </message>
    <message>
        <source>Inches-&gt;mm</source>
        <translation>Дюймы-&gt;мм</translation>
    </message>
    <message>
        <source>mm-&gt;Inches</source>
        <translation>мм-&gt;дюймы</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>Максимум</translation>
    </message>
    <message>
        <source>Use Right Extruder</source>
        <translation>Правый экструдер</translation>
    </message>
    <message>
        <source>Use Left Extruder</source>
        <translation>Левый экструдер</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Auto Supports</source>
        <translation>Создать опоры</translation>
    </message>
    <message>
        <source>Clear Supports</source>
        <translation>Удалить опоры</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Center X</source>
        <translation>В центр по X</translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation>В центр по Y</translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation>В центр по Z</translation>
    </message>
    <message>
        <source>Make current position zero</source>
        <translation>Обнулить координаты</translation>
    </message>
    <message>
        <source>LED Color</source>
        <translation>Цвет светодиодов</translation>
    </message>
    <message>
        <source>Turn on</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Turn off</source>
        <translation>Выключить</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Задать</translation>
    </message>
    <message>
        <source>Save Configuration</source>
        <translation>Сохранить настройки</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>More Options &gt;&gt;</source>
        <translation>Дополнительно &gt;&gt;</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>Расчётное время печати</translation>
    </message>
    <message>
        <source>Estimated Material Right</source>
        <translation>Расход материала справа</translation>
    </message>
    <message>
        <source>Estimated Material Left</source>
        <translation>Расход материала слева</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>м</translation>
    </message>
    <message>
        <source>Machine Status</source>
        <translation>Состояние принтера</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готов</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Занят</translation>
    </message>
    <message>
        <source>Preheat</source>
        <translation>Нагрев</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Печатает</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>На паузе</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>Ход печати</translation>
    </message>
    <message>
        <source>Print Controls</source>
        <translation>Управление печатью</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Generating support structures...</source>
        <translation>Создание опор...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>Открытие файла</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>Сохранение файла</translation>
    </message>
    <message>
        <source>Sending gcode...</source>
        <translation>Отправка G-code...</translation>
    </message>
    <message>
        <source>Sending firmware...</source>
        <translation>Отправка прошивки...</translation>
    </message>
    <message>
        <source>Slicing model...</source>
        <translation>Нарезка модели...</translation>
    </message>
    <message>
        <source>Connect Mode</source>
        <translation>Способ подключения</translation>
    </message>
    <message>
        <source>Select Machine</source>
        <translation>Выбор принтера</translation>
    </message>
    <message>
        <source>IP Address (port)</source>
        <translation>IP-адрес (порт)</translation>
    </message>
    <message>
        <source>I want to</source>
        <translation>Действия</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Предпросмотр</translation>
    </message>
    <message>
        <source>Print When Slice Done</source>
        <translation>Печать после нарезки</translation>
    </message>
    <message>
        <source>Slice Engine</source>
        <translation>Слайсер</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>Тип материала</translation>
    </message>
    <message>
        <source>Material Right</source>
        <translation>Материал справа</translation>
    </message>
    <message>
        <source>Material Left</source>
        <translation>Материал слева</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>Правый экструдер</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>Левый экструдер</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Качество</translation>
    </message>
    <message>
        <source>Raft</source>
        <translation>Подложка</translation>
    </message>
    <message>
        <source>Wall</source>
        <translation>Стенка</translation>
    </message>
    <message>
        <source>Skirt</source>
        <translation>Юбка</translation>
    </message>
    <message>
        <source>Use Editable Supports</source>
        <translation>Редактируемые опоры</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>Высота слоя</translation>
    </message>
    <message>
        <source>First Layer Height</source>
        <translation>Высота первого слоя</translation>
    </message>
    <message>
        <source>Number of Shells</source>
        <translation>Число периметров</translation>
    </message>
    <message>
        <source>Infill</source>
        <translation>Заполнение</translation>
    </message>
    <message>
        <source>Fill Density</source>
        <translation>Плотность заполнения</translation>
    </message>
    <message>
        <source>Fill Pattern</source>
        <translation>Шаблон заполнения</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Линии</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Прямоугольники</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>Шестиугольники</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Print Speed</source>
        <translation>Скорость печати</translation>
    </message>
    <message>
        <source>Support Speed</source>
        <translation>Скорость опор</translation>
    </message>
    <message>
        <source>Travel Speed</source>
        <translation>Скорость перемещения</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Температура</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Стол</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Прочее</translation>
    </message>
    <message>
        <source>Enable Cooling Fan</source>
        <translation>Включить вентилятор</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Overhang Threshold</source>
        <translation>Порог нависания</translation>
    </message>
    <message>
        <source>Exterior Support Only</source>
        <translation>Только внешние опоры</translation>
    </message>
    <message>
        <source>Machine Name</source>
        <translation>Имя принтера</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Версия прошивки</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Machine Size</source>
        <translation>Область печати</translation>
    </message>
    <message>
        <source>Extruder Count</source>
        <translation>Число экструдеров</translation>
    </message>
    <message>
        <source>Jog Controls</source>
        <translation>Ручное перемещение</translation>
    </message>
    <message>
        <source>Jog Mode</source>
        <translation>Режим перемещения</translation>
    </message>
    <message>
        <source>Continuous Jog</source>
        <translation>Непрерывно</translation>
    </message>
    <message>
        <source>X/Y Speed</source>
        <translation>Скорость X/Y</translation>
    </message>
    <message>
        <source>Z Speed</source>
        <translation>Скорость Z</translation>
    </message>
    <message>
        <source>Limit Switch</source>
        <translation>Концевики</translation>
    </message>
    <message>
        <source>X Maximum Switch</source>
        <translation>Концевик X макс.</translation>
    </message>
    <message>
        <source>Y Maximum Switch</source>
        <translation>Концевик Y макс.</translation>
    </message>
    <message>
        <source>Z Minimum Switch</source>
        <translation>Концевик Z мин.</translation>
    </message>
    <message>
        <source>Triggered</source>
        <translation>Сработал</translation>
    </message>
    <message>
        <source>Not Triggered</source>
        <translation>Не сработал</translation>
    </message>
    <message>
        <source>Cooling Fan Controls</source>
        <translation>Вентилятор</translation>
    </message>
    <message>
        <source>Stepper Motor Controls</source>
        <translation>Шаговые двигатели</translation>
    </message>
    <message>
        <source>Extruder Controls</source>
        <translation>Управление экструдером</translation>
    </message>
    <message>
        <source>Motor Speed (RPM)</source>
        <translation>Скорость (об/мин)</translation>
    </message>
    <message>
        <source>Extrude Duration</source>
        <translation>Время экструзии</translation>
    </message>
    <message>
        <source>Motor Controls</source>
        <translation>Двигатель</translation>
    </message>
    <message>
        <source>Temperature Controls</source>
        <translation>Управление температурой</translation>
    </message>
    <message>
        <source>Temperature Plot</source>
        <translation>График температуры</translation>
    </message>
    <message>
        <source>When Extruder and Platform are both need to heat up, Extruder will NOT heat up until Platform reach the given temperature.</source>
        <translation>Если нужно нагреть и экструдер, и стол, экструдер НЕ начнёт нагреваться, пока стол не достигнет заданной температуры.</translation>
    </message>
    <message>
        <source>The Ulmasquire authors. All rights reserved.</source>
        <translation>Авторы Ulmasquire. Все права защищены.</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>Проверка обновлений...</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>Проверять обновления при запуске</translation>
    </message>
    <message>
        <source>Extruder Distance</source>
        <translation>Расстояние между экструдерами</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Machine Name (32 Bytes)</source>
        <translation>Имя принтера (32 Bytes)</translation>
    </message>
    <message>
        <source>No Models Selected, Select a Model to Edit It.</source>
        <translation>Модель не выбрана. Выберите модель, чтобы изменить её.</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>Выбор прошивки</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Пропорционально</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Double click surface to touch build platform.</source>
        <translation>Дважды щёлкните по грани, чтобы положить модель этой гранью на стол.</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>Ошибка при обращении к серверу.</translation>
    </message>
    <message>
        <source>Do you want to abort printing?</source>
        <translation>Прервать печать?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do yout want to abort it?</source>
        <translation>Идёт сохранение файла. Прервать его?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do yout want to abort it?</source>
        <translation>Идёт нарезка. Прервать её?</translation>
    </message>
    <message>
        <source>Print task is in progress, do yout want to abort it?</source>
        <translation>Выполняется задание печати. Прервать его?</translation>
    </message>
    <message>
        <source>Do you want to disconnect machine?</source>
        <translation>Отключить принтер?</translation>
    </message>
    <message>
        <source>Auto Supports will delete current supports, sure to continue?</source>
        <translation>Автоматическое создание опор удалит текущие опоры. Продолжить?</translation>
    </message>
    <message>
        <source>Upgrading firmware might interrupt the printer&apos;s task, ensure your printer is in an idle state.</source>
        <translation>Обновление прошивки может прервать текущее задание принтера. Убедитесь, что принтер простаивает.</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>Ошибка сети!</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>Не удалось подключиться!</translation>
    </message>
    <message>
        <source>A new version of the firmware has been downloaded, you can upgrade it now.</source>
        <translation>Скачана новая версия прошивки. Теперь её можно установить.</translation>
    </message>
    <message>
        <source>Firmware has been uploaded, reboot your printer to complete the update.</source>
        <translation>Прошивка отправлена. Перезапустите принтер, чтобы завершить обновление.</translation>
    </message>
    <message>
        <source>Language has changed and takes effect the next time the software is started.</source>
        <translation>Язык изменён. Изменение вступит в силу при следующем запуске программы.</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>Не удалось открыть файл</translation>
    </message>
    <message>
        <source>Machine is busy, pending...</source>
        <translation>Принтер занят, подождите...</translation>
    </message>
    <message>
        <source>Find some errors with this model, do you want to delete it?</source>
        <translation>В модели найдены ошибки. Удалить её?</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>Модель находится за пределами стола. Поместить её на стол?</translation>
    </message>
    <message>
        <source>Models are off the platform, do you want to continue slicing?</source>
        <translation>Некоторые модели находятся за пределами стола. Продолжить нарезку?</translation>
    </message>
    <message>
        <source>No firmware available.</source>
        <translation>Нет доступной прошивки.</translation>
    </message>
    <message>
        <source>No machine available.</source>
        <translation>Нет доступных принтеров.</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the pdf file.</source>
        <translation>Файл отсутствует, или не найдена программа для открытия PDF-файла.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>Недостаточно памяти!</translation>
    </message>
    <message>
        <source>Model with supports can not be edited. Will you delete the supports to continue editing?</source>
        <translation>Модель с опорами нельзя изменить. Удалить опоры, чтобы продолжить редактирование?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>Сохранить изменения в этом файле перед закрытием?</translation>
    </message>
    <message>
        <source>Save supports to this file now?</source>
        <translation>Сохранить опоры в этот файл сейчас?</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>Не удалось сохранить файл</translation>
    </message>
    <message>
        <source>There&apos;s nothing in scene, load a model and click Print again.</source>
        <translation>Сцена пуста. Откройте модель и снова нажмите «Печать».</translation>
    </message>
    <message>
        <source>Something went wrong during sending firmware!</source>
        <translation>Ошибка при отправке прошивки!</translation>
    </message>
    <message>
        <source>Something went wrong during sending gcode!</source>
        <translation>Ошибка при отправке G-code!</translation>
    </message>
    <message>
        <source>Something went wrong during slicing!</source>
        <translation>Ошибка при нарезке!</translation>
    </message>
    <message>
        <source>You are running the latest version of Ulmasquire.</source>
        <translation>У вас установлена последняя версия Ulmasquire.</translation>
    </message>
    <message>
        <source>A new version of Ulmasquire is available, would you like to download?</source>
        <translation>Доступна новая версия Ulmasquire. Скачать её?</translation>
    </message>
    <message>
        <source>Support structures generation finished.</source>
        <translation>Создание опор завершено.</translation>
    </message>
    <message>
        <source>Last task is in progress, pending...</source>
        <translation>Предыдущая задача ещё выполняется, подождите...</translation>
    </message>
    <message>
        <source>Printer&apos;s TF card is out of space.</source>
        <translation>На карте TF принтера закончилось место.</translation>
    </message>
    <message>
        <source>Update firmware task is in progress, pending...</source>
        <translation>Идёт обновление прошивки, подождите...</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>Неизвестная ошибка!</translation>
    </message>
    <message>
        <source>Left Extruder is unsupported for selected type of machine.</source>
        <translation>Левый экструдер не поддерживается выбранным типом принтера.</translation>
    </message>
</context>
<context>
    <name>gcode</name>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
</context>
<context>
    <name>motor</name>
    <message>
        <source>Enable</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключить</translation>
    </message>
</context>
<context>
    <name>roll</name>
    <message>
        <source>Forward</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Назад</translation>
    </message>
</context>
<context>
    <name>temp</name>
    <message>
        <source>Extruder</source>
        <translation>Экструдер</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>Правый экструдер</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>Левый экструдер</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>Стол</translation>
    </message>
    <message>
        <source>Extruder Current</source>
        <translation>Экструдер: факт</translation>
    </message>
    <message>
        <source>Extruder Target</source>
        <translation>Экструдер: цель</translation>
    </message>
    <message>
        <source>Right Current</source>
        <translation>Правый: факт</translation>
    </message>
    <message>
        <source>Right Target</source>
        <translation>Правый: цель</translation>
    </message>
    <message>
        <source>Left Current</source>
        <translation>Левый: факт</translation>
    </message>
    <message>
        <source>Left Target</source>
        <translation>Левый: цель</translation>
    </message>
    <message>
        <source>Platform Current</source>
        <translation>Стол: факт</translation>
    </message>
    <message>
        <source>Platform Target</source>
        <translation>Стол: цель</translation>
    </message>
</context>
<context>
    <name>quality</name>
    <message>
        <source>Low (Faster)</source>
        <translation>Низкое (быстрее)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Стандартное</translation>
    </message>
    <message>
        <source>High (Slower)</source>
        <translation>Высокое (медленнее)</translation>
    </message>
    <message>
        <source>Hyper</source>
        <translation>Очень высокое</translation>
    </message>
</context>
</TS>
