// Texts of the setup menu, the song import and deletion pages, the disc
// recording pages and the list maintenance, Chinese (c...) and English (e...).
// Written in UTF-8, compiled to GBK like every *_gbk.cpp.
#include "catalogue/message_tables.h"

// OutputModeMsg: Setup menu.
const char* const cOutputModeMsg[1] = {
    /*  0 */ "输出设定重启后生效",
};
// The English texts stand at the same indices as the Chinese ones, and one number picks the
// message in either language. An entry added, removed or moved in a c... table needs the same
// change at the same place in its e... partner.
const char* const eOutputModeMsg[1] = {
    /*  0 */ "Effective after restart",
};
// Index 0 is off and 1 is on, so a flag of 0 or 1 can pick the text directly. cON_OFF_MSG holds
// the same two words the other way round, so the tables cannot be swapped for each other.
const char* const cSetupValue3[2] = {
    /*  0 */ "关", "开",
};
// A const array at namespace scope has internal linkage unless an extern declaration comes first.
// Any table that other sources use must therefore be declared extern in a header included above,
// with the same type and bound.
const char* const eSetupValue3[2] = {
    /*  0 */ "Off", "On",
};
// The two spaces in entry 3 make up for its shorter word: in GBK both 评分 plus two spaces and 基本分
// take 6 bytes, so the arrows of entries 3 and 4 start at the same column.
const char* const ccall_msg[5] = {
    /*  0 */ "系统设置", "请输入密码", "滚动字幕信息", "*:评分  ->", "*:基本分->",
};
const char* const ecall_msg[5] = {
    /*  0 */ "System Setup", "Input Password", "Msg for Scroll", "*:Socre  ->", "*:Base Score ->",
};
// Entry 0 without its "*:" is also entry 0 of cPassWord_Setup_Menu, and entry 2 is repeated word
// for word as entry 2 of cSongInformationMenu. These are separate literals, so a new wording has
// to be made in each place.
const char* const cMain_Setup_Menu[4] = {
    /*  0 */ "*:系统密码设定", "*:增删歌曲", "*:歌曲资料维护", "*:系统基本设置",
};
const char* const eMain_Setup_Menu[4] = {
    /*  0 */ "*:Sys. Pwd Set", "*:Add/Del Song", "*:Data Maintain", "*:Basic Setting",
};
// The digits are part of the text. If a key is given another action, these lines must be changed
// by hand in both languages.
const char* const cSinger_ListHelpList[2] = {
    /*  0 */ "1:修改 2:删除 3:新增 返回:退出", "4:调整(上) 7:调整(下)",
};
const char* const eSinger_ListHelpList[2] = {
    /*  0 */ "1:Edit 2:Del 3:Add BACK:Cancel", "4:Adj.(Up) 7:Adj.(Dn)",
};
// Entries 3 and 4 mark the first and second typing of the new password. Cancel is 5 and confirm is
// 6, so the refusing answer has the lower index.
const char* const cPassWord_Setup_Menu[7] = {
    /*  0 */ "系统密码设定", "输入旧密码", "输入新密码", "第一遍", "第二遍", "取消", "确认",
};
const char* const ePassWord_Setup_Menu[7] = {
    /*  0 */ "Sys. Pwd Set", "Old Password", "New Password", "First ", "Check", "Cancel", "Ok",
};
// Adding and deleting are mixed: 0, 1 and 4 bring songs in, while 2 and 3 remove them. A range
// test on the index cannot tell the two kinds apart.
const char* const cAdd_Del_SongMenu[5] = {
    /*  0 */ "*:影音光盘加歌", "*:批量加歌", "*:智能删歌", "*:批量删歌", "*:USB歌曲录制",
};
// The row comments give the index of the first text on their row, here 0 and 4. They are only
// comments, and the position in the list alone decides the index.
const char* const eAdd_Del_SongMenu[5] = {
    /*  0 */ "*:VCD Disc Add", "*:Data Disc Add", "*:Smart Delete", "*:Delete by Data",
    /*  4 */ "*:USB Save Song ",
};
const char* const cSongInformationMenu[5] = {
    /*  0 */ "*:歌曲音量调整", "*:歌星资料维护", "*:歌曲资料维护", "*:手动备份歌单",
    /*  4 */ "*:手动复原歌单",
};
const char* const eSongInformationMenu[5] = {
    /*  0 */ "*:Volume Adjust", "*:Maintain Singer", "*:Maintain Song", "*:Backup Songlist",
    /*  4 */ "*:Restore Songlist",
};
// With the bound written out, a 22nd text does not compile, but a dropped one does: the texts
// behind it move down by one and the last slot becomes null. Count from the row comment to find an
// index: 接唱音量 is the sixth text on row 5, so it is 10.
const char* const cSystem_BasicSetingMenu[21] = {
    /*  0 */ "*:语别", "*:云端加入本地", "*:公播画面设置", "*:个性化信息", "*:更新系统程序",
    /*  5 */ "*:歌星图片", "*:功放音量", "*:音效记录", "*:音效恢复", "*:下曲提示", "*:接唱音量",
    /* 11 */ "*:PS2 界面", "*:外设装置", "*:功放学习", "*:触摸屏校准", "*:系统音量", "*:本机信息",
    /* 17 */ "*:VGA 模式", "*:评分设置", "*:HDMI&AV", "*:无线设置->",
};
// The rows break at other places than in the Chinese table, so compare entries by index and not by
// row: "*:Local Msg" opens row 16 here, while 本机信息 closes row 11 there.
const char* const eSystem_BasicSetingMenu[21] = {
    /*  0 */ "*:Lang", "*:Show Cloud", "*:Public Setting", "*:Per. Message", "*:Update Sys Prog",
    /*  5 */ "*:Picture", "*:AMP Vol", "*:BBE Save", "*:BBE Org.", "*:Next Msg", "*:Song Vol",
    /* 11 */ "*:PS2 Pic", "*:Other Dev", "*:AMP Study", "*:Touch Screen ", "*:Sys Vol",
    /* 16 */ "*:Local Msg", "*:VGA Mode", "*:Score Setting", "*:VGA ", "*:Wifi Set->",
};
const char* const cDELSONGString[3] = {
    /*  0 */ "U盘批量删歌 ", "光盘批量删歌 ", "*:歌号:",
};
const char* const eDELSONGString[3] = {
    /*  0 */ "Del by Data USB ", "Del by Data Disc ", "*:No.:",
};
// The limits 10 and 100 are fixed words in entry 3, not filled in from a variable. If the accepted
// range changes, this text has to follow in both tables.
const char* const cSongVolumeControlItem[4] = {
    /*  0 */ "*:歌号:", "*:音量:", "请按[输入]键,记录资料", "音量调整范围(10--100)",
};
const char* const eSongVolumeControlItem[4] = {
    /*  0 */ "*:No.:", "*:VOL.:", "Press [Enter] save record", "Adjust scope(10--100)",
};
// The index can be worked out as region times 2, plus 1 for female, with mainland 0, Hong Kong and
// Taiwan 1 and overseas 2. Overseas female is 2 * 2 + 1 = 5. Groups have no such split and take
// the single slot 6, so a new region has to go in before it.
const char* const cSetupSingerMenuItem[7] = {
    /*  0 */ "*:大陆男星", "*:大陆女星", "*:港台男星", "*:港台女星", "*:海外男星", "*:海外女星",
    /*  6 */ "*:团体歌星",
};
const char* const eSetupSingerMenuItem[7] = {
    /*  0 */ "*:M.L Male", "*:M.L Female", "*:HK&TW Male", "*:HK&TW F.M", "*:For. Male",
    /*  5 */ "*:For. Female", "*:Group",
};
const char* const cCoin_InputerString[2] = {
    /*  0 */ "投币点歌", "倒数秒数",
};
const char* const eCoin_InputerString[2] = {
    /*  0 */ "Jukebox", "Dec. Sec.",
};
// Entries 0 to 11 label the fields of a song and 12 and 13 are key help, so a loop over the fields
// must stop at 11. The leading space in 5 to 7 is part of the label and is kept in the English
// table too.
const char* const cSong_AllInformation[14] = {
    /*  0 */ "歌号:", "模式:", "地区:", "主唱:", "歌名:", " 语别:", " 调别:", " 字数:", "歌星拼音:",
    /*  9 */ "歌名拼音:", "高清:", "类别:", "[上/下页]:选择页面", "[返回]:取消 [跳下曲]:修改完成",
};
const char* const eSong_AllInformation[14] = {
    /*  0 */ "NO.:", "Mode:", "Area:", "Name:", "Song:", " Lan. :", " Tone :", " Word :",
    /*  8 */ "Singer Spell:", "Song Spell:", "H.D.:", "Type:", "[Up/DnPage]:Select Page",
    /* 13 */ "[BACK]:Cancel [NEXT]:Edit OK",
};
// Index 0 is on here. A flag where 1 means on must be inverted before it picks a text from this
// table.
const char* const cON_OFF_MSG[2] = {
    /*  0 */ "开", "关",
};
// The space before ON makes both texts three characters wide, so one covers the other fully when
// drawn at the same place in a fixed-width font.
const char* const eON_OFF_MSG[2] = {
    /*  0 */ " ON", "OFF",
};
const char* const cTVSetup_PublicPlayMenu[6] = {
    /*  0 */ "*公播:", "*音量:", "数量", "编号", "人声", "注:不能设置MP3歌曲",
};
const char* const eTVSetup_PublicPlayMenu[6] = {
    /*  0 */ "*Multi:", "*Vol.:", "Num", "No.", "Vocal", "PS:Can't set MP3 song",
};
// The order does not follow resolution: 480p at 3 comes before 720p at 4. An index therefore names
// a choice and cannot be compared as larger or smaller.
const char* const cTV_video_format[6] = {
    /*  0 */ "自动", "HDMI(1080p)", "HDMI(1080i)", "HDMI(480p)", "HDMI(720p)", "AV(480i)",
};
// Only entry 0 is translated; entries 1 to 5 match the Chinese table exactly.
const char* const eTV_video_format[6] = {
    /*  0 */ "Auto", "HDMI(1080p)", "HDMI(1080i)", "HDMI(480p)", "HDMI(720p)", "AV(480i)",
};
// Entries 13 and 14 are one sentence cut in two, so they have to be shown together and in this
// order. The page titles of the two modes lie apart: 4 belongs to the router mode of entry 1, and
// 18 to the card mode of entry 0.
const char* const cWifiMsg[19] = {
    /*  0 */ "网卡模式", "路由模式", "未启动", "密码状态", "路由模式设置", "*:密码设置->",
    /*  6 */ "请输入8位数字密码", "按返回键保存并生效", "正在搜索，请稍等...", "正在连接，请稍等...",
    /* 10 */ "已连接到", "未连接", "连接失败，请核对密码!", "请按左右键选择路由/网卡",
    /* 14 */ "模式,按输入键进入设置", "请检查无线网卡是否插上!", "请按左右键开/关WIFI密码",
    /* 17 */ "正在启动WIFI，请稍等...", "网卡模式设置",
};
// Entry 10 is complete in itself, while the Chinese 已连接到 ("connected to") expects a network name
// after it. Entries 13 and 14 share one sentence as in the Chinese table.
const char* const eWifiMsg[19] = {
    /*  0 */ "Wlan Card", "Route", "Not Started ", "Passwd Status", "Route Mode Set",
    /*  5 */ "*:Passwd Set:", "Enter the password for 8 digits", "Press the return key to save",
    /*  8 */ "Searching...", "Connecting...", "Connected", "Not Connected", "Connection failed!",
    /* 13 */ "Please press the or so key selection routingEthernet",
    /* 14 */ "mode,Press enter key to enter setup",
    /* 15 */ "Please check whether the wireless network card plug in",
    /* 16 */ "Press L/R Key on/off WIFI password", "Starting...", "WLAN Sard Set",
};
// Slot 8 and slots 10 to 19 are null, with a text at 9 between them. A loop that ends at the first
// null would miss entry 9, and one that runs to the bound must test each pointer before using it.
const char* const cRTC_MSG[20] = {
    /*  0 */ "(年/月/日)", "(时/分)", "重新设置请按[更改]", "[左/右]移动栏位 [上/下]调整时间",
    /*  4 */ "[输入]修改完成 [返回]取消设置", "时间重置中，请稍候!!", "(年/月/日:时)", "系统时间",
    /*  8 */ nullptr, "请拔出U盘并重新开机", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    /* 16 */ nullptr, nullptr, nullptr, nullptr,
};
// The comma in entry 5 is a full-width character, so even English texts can hold two-byte GBK
// characters and must not be handled as plain ASCII.
const char* const eRTC_MSG[20] = {
    /*  0 */ "(Y/M/D)", "(H/M)", "Setting press [Del]", "[L/R]Move [Up/Dn]Modify Time",
    /*  4 */ "[Enter]Save [Esc]Cancel", "Set time，wait!!", "(Y/M/D:H)", "Sys. Time", nullptr,
    /*  9 */ "Take out USB and Restart Power", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    /* 16 */ nullptr, nullptr, nullptr, nullptr,
};
// Single messages are arrays of one as well, so they are read as element 0 like an entry of the
// larger tables.
const char* const cTouchScreen_Adjust[1] = {
    /*  0 */ "请点击触摸屏",
};
const char* const eTouchScreen_Adjust[1] = {
    /*  0 */ "Touch Screen Area",
};
// Slots 3, 4 and 42 to 49 are null. Some texts work in pairs: 15 and 16 form one sentence, 19 and
// 22 serve the boot loader, 23 and 24 the file system. Device labels follow the main disk at 37,
// so device n is at 37 + n: device 2 is 39. The text for no device comes right after device 3, so
// n must not pass 3.
const char* const csetup_umsg[50] = {
    /*  0 */ "歌星名重复", "此类歌星资料已满", "错误!", nullptr, nullptr, "处理中...", "无备份列表",
    /*  7 */ "密码已保存", "歌号重复", "请按[声道]键切换符号", "无字典", "无此拼音",
    /* 12 */ "检查光盘与U盘中...", "并未侦测到可用的光盘或U盘", "请按[返回]离开",
    /* 15 */ "请按[开始]进行更新", "或是[返回]离开", "指令文件不存在", "取消请按[返回]",
    /* 19 */ "执行:更新引导程序", "更新中请勿关闭电源", "需重新开机才能生效", "无引导程序更新装置!",
    /* 23 */ "执行:更新文件系统", "无文件系统更新装置!", "无法取得文件大小!", "复原失败",
    /* 27 */ "终端需要重启才能生效!", "请重启！", "KOD遥控器【方向键】：选择 ",
    /* 30 */ "KOD遥控器【输入】：设置按键", "KOD遥控器【返回】：离开", "设置成功",
    /* 33 */ "按键不一致，设置失败", "未按任何键，设置失败", "歌曲总数:", "硬盘剩余空间:", "主硬盘:",
    /* 38 */ "设备一:", "设备二:", "设备三:", "无装置", nullptr, nullptr, nullptr, nullptr, nullptr,
    /* 47 */ nullptr, nullptr, nullptr,
};
// Entries 29 to 31 use full-width brackets and colons of two bytes each. "【Arrow】：" is 8
// characters but 11 bytes in GBK, so a buffer or a column worked out from the character count
// comes out too small.
const char* const esetup_umsg[50] = {
    /*  0 */ "The Same Singer", "Singer Info is full ", "Error!", nullptr, nullptr, "Process...",
    /*  6 */ "No update list", "Password save", "The Same No.", "change sign:[Audio]",
    /* 10 */ "No dictionary", "No Spell", "Check Disk & USB...", "No avalidable Disc & USB",
    /* 14 */ "Cancel press [Back]", "Refesh press [Start]", "Or Cancel press [Back]", "No file",
    /* 18 */ "Cancel press [Back]", "Active:Refresh loader", "Refresh During no power off",
    /* 21 */ "Avaliable need restart", "No start loader device!", "Active:Refresh romfs",
    /* 24 */ "No start romfs device!", "NO gain file size!", "Restore fail",
    /* 27 */ "The Machine need restart!", "Please Restart !", "KOD Remote【Arrow】：Select ",
    /* 30 */ "KOD Remote【Input】：Set Key", "KOD Remote【Back】：Exit", "Set success",
    /* 33 */ "The key no Same ,Set fail", "No press  any key，Set fail", "Song total:",
    /* 36 */ "Avaliable HDD space :", "Master HDD:", "Device 1:", "Device 2:", "Device 3:",
    /* 41 */ "No Device", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
// The entries rise from none to large, so the index can serve as the level itself. A new level has
// to be put in at its place in that order.
const char* const cset_manvoice[4] = {
    /*  0 */ "无", "小", "中", "大",
};
const char* const eset_manvoice[4] = {
    /*  0 */ "No", "S", "M", "L",
};
// Entries 0 to 2 are labels to be followed by the singer, title and number of the song, 3 and 4
// ask the question and name the keys, and 5 is the result. The result text is also entry 0 of
// cDELSONG_MSG.
const char* const cDelSongSureMsg[6] = {
    /*  0 */ "主唱：", "歌名：", "歌号：", "是否确认删除此歌曲？", "确认请按[确认]，取消请按[返回]",
    /*  5 */ "删除成功",
};
const char* const eDelSongSureMsg[6] = {
    /*  0 */ "Name：", "Song：", "NO.：", "Del song ,sure?", "Yes:[Enter], No:[Back]", "Del Success",
};
// Off is the last entry, not the first: a value of 0 means the factory setting, and 2 switches BBE
// off.
const char* const cAudio_Effect[3] = {
    /*  0 */ "出厂值", "自订值", "BBE关",
};
const char* const eAudio_Effect[3] = {
    /*  0 */ "Ori.", "Custom", "BBE Off",
};
const char* const cPS2_INPUT_Txt[2] = {
    /*  0 */ "鼠标", "触摸屏",
};
const char* const ePS2_INPUT_Txt[2] = {
    /*  0 */ "Mouse", "Screen",
};
// Entries 1 and 2 are the touch screen with two different values, the larger one first. Index 0
// means no device, unlike cAudio_Effect, where off comes last.
const char* const cSysPeripheral_Device[4] = {
    /*  0 */ "关", "触摸屏(19200)", "触摸屏(9600)", "BOX-K5R",
};
const char* const eSysPeripheral_Device[4] = {
    /*  0 */ "OFF", "T_S(19200)", "T_S(9600)", "BOX-K5R",
};
// The leading space belongs to the two shorter names: " 竖屏" takes 5 bytes in GBK against 6 for
// "未限制".
const char* const cVGA_SkinMode[3] = {
    /*  0 */ " 竖屏", " 横屏", "未限制",
};
const char* const eVGA_SkinMode[3] = {
    /*  0 */ "Ver.", "Hor.", "No",
};
const char* const cSaveSingerTxt[2] = {
    /*  0 */ "是否保存修改？", "确定请按[确认],放弃请按[返回]",
};
const char* const eSaveSingerTxt[2] = {
    /*  0 */ "Saving Modify？", "Yes :[Enter], No :[Back]",
};
// Entries 9, 10, 13, 15 and 18 are printf formats that need exactly one string argument: entry 9
// with "a.bin" gives "更名 a.bin 失败!". The others take none. Entries 8 to 11 belong to updating, 12
// to 16 to creating and 17 to 19 to copying. Slots 22 to 29 are null and must not reach a
// formatting call.
const char* const cProgram_update[30] = {
    /*  0 */ "*:更新系统程序", "警告：请谨慎使用！", "程序更新中请勿关闭电源", "继续请按[确认]",
    /*  4 */ "更新", "失败", "取消请按[返回]", "请确认U盘已经插好", "指令：更新", "更名 %s 失败!",
    /* 10 */ "拷贝 %s 失败!", "已更新", "指令：建立", "建立 %s 失败!", "已建立", "建立 %s 完成",
    /* 16 */ "无法建立", "指令：拷贝", "拷贝%s失败!", "已拷贝", "指令：删除", "丢失", nullptr,
    /* 23 */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
// The %s stands in the same five entries as in the Chinese table and has to stay there, because
// one call with one argument must fit both languages. "Found" in 12 to 16 stands for 建立, to
// create, and does not mean that something was located.
const char* const eProgram_update[30] = {
    /*  0 */ "*:Update Program", "Warning：Be careful use！", "No Power off if update program",
    /*  3 */ "Continue press [Enter]", "Update", "Fail", "Cancel press [Back]", "USB plug in ?",
    /*  8 */ "Instruction: Refresh", "Rename %s fail!", "Copy %s fail!", "refresh",
    /* 12 */ "Instruction: Found", "Found %s fail!", "found", "Found %s finish", "No found",
    /* 17 */ "Instruction: Copy", "Copy %s fail!", "copy", "Instruction: Delete", "lose", nullptr,
    /* 23 */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
// Down and up lie side by side, but the original key at 3 stands between 降调 and 升调 and shifts the
// pattern: MIC- is even at 0, while from 5 to 14 each minus is odd and its plus follows. 時 in
// entries 13 and 14 is in GBK but not in GB2312, so the narrower character set would not do.
const char* const cBoxK5RLearn[16] = {
    /*  0 */ "MIC-", "MIC+", "降调", "原调", "升调", "音量-", "音量+", "高音-", "高音+", "低音-",
    /* 10 */ "低音+", "ECHO-", "ECHO+", "延時-", "延時+", "静音",
};
// "Hig" and "Low" are treble and bass (高音, 低音) and "Dela" is the delay (延時). The order must match
// the Chinese table, or a key would be learned under the wrong name.
const char* const eBoxK5RLearn[16] = {
    /*  0 */ "MIC-", "MIC+", "Key-", "Ori", "Key+", "Vol-", "Vol+", "Hig-", "Hig+", "Low-", "Low+",
    /* 11 */ "ECHO-", "ECHO+", "Dela-", "Dela+", "Mute",
};
// Entries 2 and 3 end in 的 and need a key name after them, such as 静音 from cBoxK5RLearn. The 再 in
// entry 3 asks for the same key once more.
const char* const cBoxK5RLearnMsg[4] = {
    /*  0 */ "已储存键值", "无储存键值", "请按功放遥控器的", "请再按功放遥控器的",
};
// Entries 2 and 3 have the same words here. Code has to tell the two steps apart by index, since
// equal literals may even share one address.
const char* const eBoxK5RLearnMsg[4] = {
    /*  0 */ "Save key", "no save key", "Press  Amplifier remote", "Press  Amplifier remote",
};
const char* const cErrorPwd[1] = {
    /*  0 */ "密码输入错误",
};
const char* const eErrorPwd[1] = {
    /*  0 */ "Error!!",
};
const char* const cInputNewPassWordMsg[1] = {
    /*  0 */ "请输入新密码",
};
const char* const eInputNewPassWordMsg[1] = {
    /*  0 */ "Enter new Pwd",
};
const char* const csave_failmsg[1] = {
    /*  0 */ "密码修改错误",
};
const char* const esave_failmsg[1] = {
    /*  0 */ "Error",
};
const char* const csave_sucessmsg[1] = {
    /*  0 */ "密码保存成功",
};
const char* const esave_sucessmsg[1] = {
    /*  0 */ "Success",
};
// The text asks the user to wait, so it must be on the screen before the saving starts, and
// something has to replace it afterwards.
const char* const cSaveAllSettingInfoMsg[1] = {
    /*  0 */ "保存资料中，请稍候",
};
const char* const eSaveAllSettingInfoMsg[1] = {
    /*  0 */ "Data saving , wait!",
};
const char* const cBackUpOkMsg[1] = {
    /*  0 */ "备份成功!!!",
};
const char* const eBackUpOkMsg[1] = {
    /*  0 */ "Backup Success",
};
// This is only the good outcome of a restore; the text for a failed one is entry 26 of
// csetup_umsg.
const char* const cResumeOk[1] = {
    /*  0 */ "恢复成功!!!",
};
const char* const eResumeOk[1] = {
    /*  0 */ "Restore Success",
};

// ADDSONG_MSG: Batch add and delete pages.
const char* const cADDSONG_MSG[24] = {
    /*  0 */ "硬盘空间不够", "读取硬盘失败 ", "硬盘剩余空间", "读取目录出错", "歌曲", "硬盘空间",
    /*  6 */ "共需", "共", "首", "处理第", "歌号:", "歌号重复,请确认...", "读取源歌曲失败",
    /* 13 */ "写入歌曲失败", "拷贝歌曲失败", "加歌完成", "请稍候...", "硬盘空间尚可加", "歌名:",
    /* 19 */ "全部覆盖请按[确认]", "否则请按[删除]", "取消复制请按[返回]", "此歌曲大小：",
    /* 23 */ "取消请按[返回]",
};
// Entries 4 to 9 are pieces to be put around numbers: 7, a count and 8 give "Have 12 EA", in
// Chinese 共12首. Entries 19 to 21 offer three answers to the repeated song number of entry 11:
// [Enter] overwrites all, [Del] declines that, and [Back] stops the copying.
const char* const eADDSONG_MSG[24] = {
    /*  0 */ "HDD Avaliable too less", "Read HDD fail ", "HDD left space", "Read direct error ",
    /*  4 */ "Song", "HDD Space", "need", "Have", "EA", "Process", "No.:", "The Same No.,check...",
    /* 12 */ "Read Song fail", "Write Song fail", "Copy Song fail", "Add Song finish", "Wait...",
    /* 17 */ "HDD space left", "Song:", "All recover press [Enter]", "Cancel press [Del]",
    /* 21 */ "Cancel Copy press [Back]", "Song Size：", "Cancel press [Back]",
};

// DELSONG_MSG: Deletion result.
const char* const cDELSONG_MSG[2] = {
    /*  0 */ "删除成功", "删除失败",
};
// Success is 0 and failure is 1. This suits a status code where 0 means success, but a true/false
// result must be inverted first.
const char* const eDELSONG_MSG[2] = {
    /*  0 */ "Del Success", "Del fail",
};

// Process_Msg: Song lists and program update.
const char* const cProcess_Msg[5] = {
    /*  0 */ "打开歌单失败", "打开USB歌单失败,请确认", "U盘程序更新成功", "程序更新失败 ",
    /*  4 */ "程序更新成功",
};
// Failure at 3 lies between two successes: 2 is for the program on the USB stick and 4 for the
// other update. A test such as "2 or higher is good" would be wrong.
const char* const eProcess_Msg[5] = {
    /*  0 */ "Open Songlist fail", "Open USB Songlist fail,Check...", "Success update USB Program",
    /*  3 */ "Fail update Program ", "Success update Program",
};

// DelAllSongMsg: Batch deletion result.
const char* const cDelAllSongMsg[2] = {
    /*  0 */ "光盘删歌完成", "USB删歌完成",
};
// Disc is 0 and USB is 1, the reverse of eDELSONGString, where USB is 0 and disc is 1. An index
// that chose the title there must be swapped before it chooses the result here.
const char* const eDelAllSongMsg[2] = {
    /*  0 */ "Success Del CD song", "Success Del USB song",
};

// Add_Song: Import and disc recording pages.
const char* const cAdd_Song[80] = {
    /*  0 */ "歌单读取中...", "光盘资料读取中...", "光盘非标准VCD/DVD格式", "请重新确认光盘来源!!",
    /*  4 */ "光盘读取失败...", "请确认是否置入光盘!!", nullptr, "无录制资料!!",
    /*  8 */ "请确认是否置入光盘", "硬盘空间读取中...", "硬盘空间读取失败", "  硬盘空间不足",
    /* 12 */ "全选[优先]", "全消[重唱]", "选取[确认] 离开[返回] 录制[开始]", "DVD歌曲录制",
    /* 16 */ "VCD歌曲录制", "1.快速录制", "2.详细录制", "请按数字键选择，或按[确认]取消",
    /* 20 */ "请勿关闭电源、出仓", "取消录制", "请按[声道]键切换符号", "无拼音档，请联络经销商",
    /* 24 */ "请选择歌曲", "快速录制", "按[删除]可暂停", "确认请按[开始],取消请按[确认]",
    /* 28 */ "歌号录制中，请稍候!!", "按[确认]取消！", " 男调", " 女调", " 团体", " 合调", "无",
    /* 35 */ "读取错误", "读取失败", "写入错误", "读取错误", "写入错误", "硬盘空间不足",
    /* 41 */ " 光盘入仓准备中...", "请确认是否置入光盘!!", "按[删除]可取消", "歌号录制中，请稍候!!",
    /* 45 */ "歌号：", "调别：", "歌名：", "主唱：", "语别：", "地区：", "舞曲：", "类别：",
    /* 53 */ "请输入歌号！", "歌号范围：500000 ─ 533333", "请选择调别！", "请输入歌名！",
    /* 57 */ "请按[声道]键切换符号", "无拼音档，请联络经销商", "请输入歌星名！",
    /* 60 */ "请按左、右选择语言！", "请按左、右选择地区！", "请按左、右选择舞曲类型！",
    /* 63 */ "请按左、右选择歌曲类别！", "请按左、右选择字数", "输入完成", "请按[开始]键开始录制",
    /* 67 */ "歌号重复", "超出范围", "请选择调别", "无此拼音", "输入已满", "USB读取中",
    /* 73 */ "未侦测到USB装置", "搜寻USB歌曲列表", "未搜寻到可录制歌曲", "剩余", "约", "分后完成",
    /* 79 */ "秒后完成",
};
// Labels 45 to 52 and prompts 53 to 64 have no single offset, because hints lie between the
// prompts: number 45 goes with 53, tone 46 with 55, while from singer 48 to type 52 it is plus 11,
// as in 49 and 60. Entries 76 to 79 surround the remaining time, as in 剩余, 约, 3, 分后完成. Some texts
// occur twice, such as 35 and 38, so the text does not identify the entry. The range in 54 is
// fixed text, and slot 6 is null.
const char* const eAdd_Song[80] = {
    /*  0 */ "Read Songlist...", "Read Disc...", "Nonstandard VCD/DVD", "Wrong Disc!!",
    /*  4 */ "Read Disc failed...", "Confirm Disc in CDRom!!", nullptr, "No Record!!",
    /*  8 */ "Confirm Disc in CDRom", "Read HDD space ...", "Read HDD space fail",
    /* 11 */ "  HDD space too less", "All[Priority]", "Cancel[Repeat]",
    /* 14 */ "Select[Enter]Esc[Back]Record[Play]", "DVD Song Recorde", "VCD Song Recorde",
    /* 17 */ "1.Quick record", "2.Detail record", "Select press Number，or press [ENTER] Cancel",
    /* 20 */ "Don't Power off、Eject", "Cancel Record", "Change Sign :[Audio]",
    /* 23 */ "No Spelling，Connect Selled.", "Select Song", "Quick record",
    /* 26 */ "Press [Delecte] can pause", "Yes press [Start],Cancel press [Enter]",
    /* 28 */ "Record Song No., wait!!", "Press [Enter] cancel！", " Man", " Female", "Group",
    /* 33 */ " Comp.", "Null", "Read Error!", "Read Fail!", "Write Error!", "Read Error!",
    /* 39 */ "Write Error!", "HDD space too less", " Read Disc...", "Confirm Disc in CDRom!!",
    /* 43 */ "Press [Delecte] can Cancel", "Record Song No.,wait!!", "No.：", "Tone：", "Song：",
    /* 48 */ "Name：", "Lang：", "Area：", "Dance：", "Sort：", "Input NO.！",
    /* 54 */ "NO. Scope：500000 ─ 533333", "Select Tone！", "Input NO.！", "Change Sign :[Audio]",
    /* 58 */ "No Spelling，Connect Selled", "Input Singer！", "Select Lang:[left/Right]",
    /* 61 */ "Select Area:[left/Right]", "Select Dance:[left/Right]", "Select Type:[left/Right]",
    /* 64 */ "Select Word press [left/Right]", "Input finish", "Start Record press [Start]",
    /* 67 */ "NO. Repeat", "Avalid Scope", "Select Tone", "No Spell", "Input full", "Reading USB",
    /* 73 */ "No found USB Device", "Search USB Songlist", "No found USB songlist", "Left", "or",
    /* 78 */ "M finish", "S finish",
};

// SMARTDELETESONG_MSG: Smart delete page.
const char* const cSMARTDELETESONG_MSG[70] = {
    /*  0 */ "请按[1-5]选择列表方式", "3.查看历史删歌列表", "4.删除历史删歌列表", "1.所有歌曲",
    /*  4 */ "2.未点播歌曲", "选取%.3d笔,从选取列表中移除", "选取%.3d笔,统计删除空间按[已点]",
    /*  7 */ "请开始选取删歌列表", "已删除约 %d 兆容量", "删除空间计算中", "总删除空间约 %d 兆",
    /* 11 */ "选取或取消按[1-6]", "整页全选按[优先]", "整页取消按[重唱]", "回上层或离开按[返回]",
    /* 15 */ "计算删除容量按[已点]", "选取完成按[跳下曲]", "离开按[返回]", "功能选择",
    /* 19 */ "1. 查看删歌列表", "2. 执行歌曲删除", "3. 导出删歌列表", "2. 导出删歌列表",
    /* 23 */ "取消按[返回] 功能选择按[1-3]", "离开按[返回] 功能选择按[1-2]", "删除总曲数:",
    /* 26 */ "删除按[开始]", "取消按[返回]", "请勿关闭电源", "歌曲删除后即无法点播",
    /* 30 */ "删除完成共%d首", "导出总曲数:", "USB装置已存在删歌列表", "覆盖按[开始]",
    /* 34 */ "列表接续按[确认]", "列表导出中，请稍候", "暂时无法操作", "导出删歌列表失败",
    /* 38 */ "请勿移除USB装置", "或关闭电源", "列表DEL_SONG.TXT导出完成", "歌单资料处理中",
    /* 42 */ "请稍候!!", "历史列表", "无历史列表", "翻页按[上下页]", "离开按[返回] 列表导出按[开始]",
    /* 47 */ "删除历史列表", "历史删歌列表共有%d首歌曲", "删除历史列表按[开始]", "历史列表已删除",
    /* 51 */ "主菜单", "选取列表", "说明按[声道] 下一步按[跳下曲]", "歌曲已删除，是否导出列表",
    /* 55 */ "导出按[开始]或按任意键离开", "离开按[返回] 翻页按[上下页]",
    /* 57 */ "离开按[返回] 移除歌曲按[1-6]", "移除歌曲", "移除数:", "确认移除按[确认]",
    /* 61 */ "取消移除按[返回]", "选取列表尚未执行删除", "离开按[返回]或按任意键继续",
    /* 64 */ "超过选取限制", "尚未选取删除歌曲", "请开始选取删歌列表", "5.编号删歌", nullptr,
    /* 69 */ nullptr,
};
// Menu numbers are not indices: choices 1 to 5 stand at 3, 4, 1, 2 and 67. The function menu uses
// 19, 20, 21 with help 23, or 19 and 22 with help 24 when deleting is not offered. Entries 5, 6,
// 8, 10, 30 and 48 are formats taking one int in both languages; %.3d pads to three digits, so 7
// becomes 007 and 1234 stays whole. Entry 40 spells out the file name DEL_SONG.TXT and must follow
// if that changes. Slots 68 and 69 are null.
const char* const eSMARTDELETESONG_MSG[70] = {
    /*  0 */ "Press [1-5] select :", "3.Show del songlist", "4.Remove del songlist", "1.All songs",
    /*  4 */ "2.No order songs", "Select %.3d,remove it from list", "Select %.3d,del space [Order]",
    /*  7 */ "Select del songs list", "Del songs %d M", "Del space ...", "All del space %d M",
    /* 11 */ "Select  press [1-6]", "Select all press [Priority]", "Cancel  page [Repeat]",
    /* 14 */ "Back [Esc]", "Count del size [Order]", "Select Finish [Next]", "Back [Esc]",
    /* 18 */ "Select Item", "1. Show del songlist", "2. Del songs", "3. Copy del songlist",
    /* 22 */ "2. Copy del songlist", "Back [Esc],Item Select [1-3]", "Back [Esc],Item Select [1-2]",
    /* 25 */ "Del sel songs:", "Del [Start]", "Cancel [Esc]", "No Power off",
    /* 29 */ "No order deleted songs", "Del finish %d songs", "Copy all songs:",
    /* 32 */ "USB Device exist  del songist", "Recover [Start]", "Connect Songlist [Enter]",
    /* 35 */ "Copy del songlist ...", "No operation", "Copy del songlist fail",
    /* 38 */ "NO remove USB device", "Or turn off power", "Copy DEL_SONG.TXT finish", "Process...",
    /* 42 */ "Pls wait...", "Del songlist", "Null list", "Page [Up/Dn page]",
    /* 46 */ "Back [Esc],copy list [Start]", "Remove del songlist", "Del songlist have %d songs",
    /* 49 */ "Remove del songlist [Start]", "list delect", "Main", "Select list ",
    /* 53 */ "Explain [Audio],Next [Next]", "Songs deleted,if copy list?",
    /* 55 */ "Copy [Start] ,Back press any key", "Back [Esc],Page [Up/Dn page]",
    /* 57 */ "Back [Esc],Del song [1-6]", "Del song", "Del song count:", "Yes [Enter]",
    /* 61 */ "Cancel [Esc]", "Select list ,No deleted.", "Back [Esc],Continue any key",
    /* 64 */ "excess sel limit", "No sel song", "sel deleted songlist", "5.No. Delete", nullptr,
    /* 69 */ nullptr,
};
