// Texts of the TV pages, the player, the disc mode and both touch interfaces,
// Chinese (c...) and English (e...). Written in UTF-8 and compiled to GBK (the
// build compiles every *_gbk.cpp with -fexec-charset=GBK), so the full-width
// marks inside English texts become GBK pairs too.
#include "catalogue/message_tables.h"

// msg: Common words of the TV pages, the player, the banners and both touch interfaces.
const char* const cmsg[50] = {
    /*  0 */ "输入", "暂停", "全部", "男调", "女调", "合调", "人声", "歌曲已满,请稍后输入", "调别",
    /*  9 */ "新增", "无此歌曲", "音量", "优先", "无歌星资料", "无歌曲资料", "公播画面", "静音",
    /* 17 */ "系统密码:", "密码错误", "现正播放：", "下曲播放：", "分", "秒", "已播",
    /* 24 */ "来宾请掌声鼓励！", "歌词", "无法连接网络", "请更改查询条件", "原唱", "伴唱", "导唱",
    /* 31 */ "已点歌曲", "已收藏", "歌星", "歌名", "点播成功", "首", "无法写入", "评分：", "删除",
    /* 40 */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    /* 49 */ nullptr,
};
const char* const emsg[50] = {
    /*  0 */ "Input", "Pause", "All", "M.Tone", "F.Tone", "Mix.Tone", "VOCAL", "ListFull", "Tone",
    /*  9 */ "Add.", "No Song", "Vol.", "Ins.", "No Singer", "No Data", " Public", "Mute",
    /* 17 */ "Password:", "Error", "Playing : ", "Next Play:", "Min.", "Sec.", "Played",
    /* 24 */ "Guest Clap!", "Lyr.", "Check Network", "INPUT AGAIN", "Org.", "Comp.", "Audio",
    /* 31 */ "Ordered Song", "Collect", "Singer", "Name", "Ord.", "pcs", "No write ", "Score : ",
    /* 39 */ "Del.", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    /* 49 */ nullptr,
};

// MainMenu1: TV main menu items and list titles.
const char* const cMainMenu1[19] = {
    /*  0 */ "1.歌星点歌", "2.拼音点歌", "3.语别点歌", "4.歌曲类别", "5.舞曲精华", "6.笔画点歌",
    /*  6 */ "7.我的最爱", "8.新歌推荐", "9.金曲排行", "0.新歌排行", "已点歌曲", "国语排行",
    /* 12 */ "粤语排行", "闽南排行", "英语排行", "高级点歌", "  总排行", "手写点歌", "日语排行",
};
const char* const eMainMenu1[19] = {
    /*  0 */ "1.Singer", "2.Spelling", "3.Language", "4.Feature", "5.Dance", "6.Stroke",
    /*  6 */ "7.OneNight", "8.New Song", "9.Pop Song", "0.Beverage", "Inquiry", "CHINESE TOP",
    /* 12 */ "CANTONESE TOP", "MINNAN TOP", "ENGLISH TOP", "Senior", "ALL TOP", "HANDWRITE",
    /* 18 */ "JAPAN TOP",
};

// SingerMenu: Singer categories (TV, setup, import); 8 and 9 are the alternative
// Hong Kong and Taiwan items.
const char* const cSingerMenu[10] = {
    /*  0 */ "1.大陆男星", "2.大陆女星", "3.港台男星", "4.港台女星", "5.海外男星", "6.海外女星",
    /*  6 */ "7.团体歌星", "8.全部歌星", "5.港台男星", "6.港台女星",
};
const char* const eSingerMenu[10] = {
    /*  0 */ "1.C.N Male", "2.C.N Female", "3.H&T Male", "4.H&T Female", "5.More Male",
    /*  5 */ "6.More Female", "7.Group", "8.ALL", "3.H&T Male", "4.H&T Female",
};

// LangMenu: Song languages.
const char* const cLangMenu[12] = {
    /*  0 */ "1.国语歌曲", "2.粤语歌曲", "3.闽南歌曲", "4.英语歌曲", "5.日文歌曲", "6.韩文歌曲",
    /*  6 */ "7.越南歌曲", "8.柬埔寨歌", "1.泰文歌曲", "2.马来歌曲", "3.印尼歌曲", "9.其它语别",
};
const char* const eLangMenu[12] = {
    /*  0 */ "1.CHINESE", "2.CANTONESE", "3.HOKKIEN", "4.ENGLISH", "5.JAPANESE", "6.KOREAN",
    /*  6 */ "7.VIETNAMESE", "8.CAMBODIAN", "1.THAI", "2.MALAYSIA", "3.INDONESIA", "9.OTHERS",
};

// ChineseMenu: Word-count menu.
const char* const cChineseMenu[9] = {
    /*  0 */ "1.一字部", "2.二字部", "3.三字部", "4.四字部", "5.五字部", "6.六字部", "7.七字部",
    /*  7 */ "8.八字部", "9.多字部",
};
const char* const eChineseMenu[9] = {
    /*  0 */ "1.1 word", "2.2 words", "3.3 words", "4.4 words", "5.5 words", "6.6 words",
    /*  6 */ "7.7 words", "8.8 words", "9.more words",
};

// SpareMenu: Spelling menu.
const char* const cSpareMenu[3] = {
    /*  0 */ "1.字首点歌", "2.快速拼音点歌", "3.笔画点歌",
};
const char* const eSpareMenu[3] = {
    /*  0 */ "1.First Chr", "2.Quick Spell", "3.Stroke",
};

// SongTypeMenu: Song types.
const char* const cSongTypeMenu[9] = {
    /*  0 */ "1.合唱歌曲", "2.生日歌曲", "3.电影欣赏", "4.相声小品", "5.革命歌曲", "6.怀旧歌曲",
    /*  6 */ "7.喜庆歌曲", "8.戏曲欣赏", "9.儿童歌曲",
};
const char* const eSongTypeMenu[9] = {
    /*  0 */ "1.Chorus", "2.Birthday", "3.Movies", "4.Opuscul.", "5.Revolut.", "6.Oldie",
    /*  6 */ "7.Celebra.", "8.Opera", "9.Nursery",
};

// DanceMenu: Dance types.
const char* const cDanceMenu[8] = {
    /*  0 */ "1.串  烧", "2.迪士高", "3.恰  恰", "4.普鲁士", "5.探  戈", "6.华尔兹", "7.吉特巴",
    /*  7 */ "8.慢  摇",
};
const char* const eDanceMenu[8] = {
    /*  0 */ "1.Hit Dance", "2.Disco", "3.Chacha", "4.Blues", "5.Tango", "6.Waltz", "7.Jitterbug",
    /*  7 */ "8.Slow Disco",
};

// TypeMessage: song mode (vocal channel) names, 19 pairs of code character and
// text; the Chinese texts name the accompaniment and the vocal stream.
const char* const cTypeMessage[38] = {
    "1", "VCD(左伴唱 右原唱)",       "2", "VCD(右伴唱 左原唱)",
    "3", "DVD(左伴唱 右原唱)",       "4", "DVD(右伴唱 左原唱)",
    "5", "DVD(80伴唱 81原唱)",       "6", "DVD(81伴唱 80原唱)",
    "7", "DVD(c0伴唱 c1原唱)",       "8", "DVD(c1伴唱 c0原唱)",
    "9", "XVID(左伴唱 右原唱)",      "a", "XVID(右伴唱 左原唱)",
    "b", "XVID双音轨(0伴唱 1原唱)",  "c", "XVID双音轨(1伴唱 0原唱)",
    "d", "MPEG4(左伴唱 右原唱)",     "e", "MPEG4(右伴唱 左原唱)",
    "f", "DVD(88伴唱 89原唱)",       "g", "DVD(89伴唱 88原唱)",
    "h", "DVD(a0伴唱 a1原唱)",       "i", "DVD(a1伴唱 a0原唱)",
    "j", "MP3",
};
const char* const eTypeMessage[38] = {
    "1", "VCD(No vocal in left)",      "2", "VCD(No vocal in right)",
    "3", "DVD(No vocal in left)",      "4", "DVD(No vocal in right)",
    "5", "DVD(No vocal in 80)",        "6", "DVD(No vocal in 81)",
    "7", "DVD(No vocal in c0)",        "8", "DVD(No vocal in c1)",
    "9", "XVID (No vocal in left)",    "a", "XVID (No vocal in right)",
    "b", "XVID Double(No vocal in 0)", "c", "XVID Double(No vocal in 1)",
    "d", "MPEG4(No vocal in left)",    "e", "MPEG4(No vocal in right)",
    "f", "DVD(No vocal in 88)",        "g", "DVD(No vocal in 89)",
    "h", "DVD(No vocal in a0)",        "i", "DVD(No vocal in a1)",
    "j", "MP3",
};

// Tvset_effect: Number entry page.
const char* const cTvset_effect[2] = {
    /*  0 */ "缺省值", "缺省值",
};
const char* const eTvset_effect[2] = {
    /*  0 */ "Default", "Default",
};

// Tvset_film: Service notices of the TV pages and import.
const char* const cTvset_film[6] = {
    /*  0 */ "简介", "处理中", "格式", "无法使用", "播放中...", "系统设置中,光驱暂停使用",
};
const char* const eTvset_film[6] = {
    /*  0 */ "Profile", "Process", "Format", "No use", "Playing ...", "CDROM use while system set",
};

// MyLoveMenu: TV favourites login.
const char* const cMyLoveMenu[3] = {
    /*  0 */ "确认", "取消", "注销",
};
const char* const eMyLoveMenu[3] = {
    /*  0 */ "Enter", "Cancel", "Log Off",
};

// CollectMenu: Collect / order marks.
const char* const cCollectMenu[2] = {
    /*  0 */ "收藏", "点播",
};
const char* const eCollectMenu[2] = {
    /*  0 */ "Col.", "Ord.",
};

// SceneMsg: Scene sound banners, by scene - 1; the twins end with the notice of
// a scene that cannot play, which the current table does not take.
const char* const cSceneMsg[7] = {
    /*  0 */ "场景音效播放中：会议", "场景音效播放中：车站", "场景音效播放中：马路",
    /*  3 */ "场景音效播放中：餐厅", "场景音效播放中：工地", "场景音效播放中：麻将",
    /*  6 */ "无法使用            ",
};
const char* const eSceneMsg[7] = {
    /*  0 */ "Playing：in meeting", "Playing：at station", "Playing：street", "Playing : restaurant",
    /*  4 */ "Playing：at site", "Playing：majiang", "Can't use    ",
};

// DVDMode_Msg: Disc playback.
const char* const cDVDMode_Msg[10] = {
    /*  0 */ "选时", "章节", "右声道", "左声道", "快退", "快进", "全碟重复", "单曲重复",
    /*  8 */ "请确认光驱状态", "光盘出仓",
};
const char* const eDVDMode_Msg[10] = {
    /*  0 */ "Time", "Chp.", "R Track", "L Track", "Back", "Fast", "All Rep.", "Single Rep.",
    /*  8 */ "Disc ok?", "Disk exit",
};

// BBE_Msg: BBE menu.
const char* const cBBE_Msg[6] = {
    /*  0 */ "开", "关", "环绕", "低音", "高音", "缺省值",
};
const char* const eBBE_Msg[6] = {
    /*  0 */ "ON", "OFF", "Surround", "Low", "High", "Default",
};

// Surround_SoundEffect: BBE menu: surround effects.
const char* const cSurround_SoundEffect[2] = {
    /*  0 */ "效果一", "效果二",
};
const char* const eSurround_SoundEffect[2] = {
    /*  0 */ "Eff_1", "Eff_2",
};

// BBE_DefaultMsg: BBE menu: factory or dealer values.
const char* const cBBE_DefaultMsg[2] = {
    /*  0 */ "出厂默认值", "业者设置值",
};
const char* const eBBE_DefaultMsg[2] = {
    /*  0 */ "Default", "Customer",
};

// INPUT: Input method labels of the TV pages and setup.
const char* const cINPUT[5] = {
    /*  0 */ "[123]", "[abc]", "[ABC]", "[拼音]", "[笔画]",
};
const char* const eINPUT[5] = {
    /*  0 */ "[123]", "[abc]", "[ABC]", "[Spe.]", "[Stok]",
};

// RECORD_INPUT: Input method labels of import and setup (the pinyin label in
// both languages).
const char* const cRECORD_INPUT[5] = {
    /*  0 */ "[拼音]", "[ABC]", "[abc]", "[123]", "[符号]",
};
const char* const eRECORD_INPUT[5] = {
    /*  0 */ "[拼音]", "[ABC]", "[abc]", "[123]", "[Sign]",
};

// Record_TONE: Tone choice of import.
const char* const cRecord_TONE[4] = {
    /*  0 */ "1.男调", "2.女调", "3.合唱", "4.团体",
};
const char* const eRecord_TONE[4] = {
    /*  0 */ "1.M.Tone", "2.F.Tone", "3.Mix.Tone", "4.Group",
};

// USBMODE_MSG: USB media mode.
const char* const cUSBMODE_MSG[10] = {
    /*  0 */ "不支持此文件格式", "无可用资料", "1.视频", "2.图片", "3.音乐", "4.目錄模式",
    /*  6 */ "5.光盘模式", nullptr, nullptr, nullptr,
};
const char* const eUSBMODE_MSG[10] = {
    /*  0 */ "No support file format", "No file", "1.Video", "2.Picture", "3.Music", "4.Dir. Mode",
    /*  6 */ "5.Disc Mode", nullptr, nullptr, nullptr,
};

// Add_Song_Viedo_Message: Import video.
const char* const cAdd_Song_Viedo_Message[3] = {
    /*  0 */ "[开始]:播放加歌视频", "[返回]:退出视频播放", "加歌视频不存在",
};
const char* const eAdd_Song_Viedo_Message[3] = {
    /*  0 */ "[Start]PlayAddSongVideo", "[Return]Finish playing", "No AddSong Video",
};

// TOP_3th: Top lists of the third-generation touch interface; 8 to 10 are
// Chinese in both languages.
const char* const cTOP_3th[12] = {
    /*  0 */ "1.国语排行", "2.粤语排行", "3.闽南排行", "4.对唱排行", "5.英语排行", "6.日语排行",
    /*  6 */ "7.新歌排行", "8.总排行", "9.印尼排行", "10.马来排行", "11.印度排行", nullptr,
};
const char* const eTOP_3th[12] = {
    /*  0 */ "1.Chinese Top", "2.Cantonese Top", "3.Hokkien Top", "4.Antiphonal", "5.English Top",
    /*  5 */ "6.Japanese Top", "7.New songs Top", "8.All Top", "9.印尼排行", "10.马来排行",
    /* 10 */ "11.印度排行", nullptr,
};

// Single texts: booting message, service call, catalogue loading, disc track,
// favourites login, preview tip, missing disc, singer editor, searches, list editing, song number entry.
const char* const cG_Stings_Booting[1] = {
    /*  0 */ "系统启动中...",
};
const char* const eG_Stings_Booting[1] = {
    /*  0 */ "Running...",
};
const char* const cTvset_service[1] = {
    /*  0 */ "服务",
};
const char* const eTvset_service[1] = {
    /*  0 */ "Serv.",
};
const char* const cLoadAllSingerMsg[1] = {
    /*  0 */ "资料读取中，请稍候",
};
const char* const eLoadAllSingerMsg[1] = {
    /*  0 */ "Data loading , wait!",
};
const char* const cTrack_Msg[1] = {
    /*  0 */ "声道",
};
const char* const eTrack_Msg[1] = {
    /*  0 */ "Track",
};
const char* const cMyLove_Msg[1] = {
    /*  0 */ "不能少于4位数",
};
const char* const eMyLove_Msg[1] = {
    /*  0 */ "No less 4 words.",
};
const char* const cMyLove_Log[1] = {
    /*  0 */ "登录：",
};
const char* const eMyLove_Log[1] = {
    /*  0 */ "Logging：",
};
const char* const cpreview_str[1] = {
    /*  0 */ "优先  点播  收藏",
};
const char* const epreview_str[1] = {
    /*  0 */ "Pri. order col. ",
};
const char* const cLack_Disk[1] = {
    /*  0 */ "无光盘，请确认!",
};
const char* const eLack_Disk[1] = {
    /*  0 */ "No Disc!",
};
const char* const cSINGER_INPUT_MSG[1] = {
    /*  0 */ "完成请按[确认],取消请按[返回]",
};
const char* const eSINGER_INPUT_MSG[1] = {
    /*  0 */ "Yes :[Enter], Cancel :[Back]",
};
const char* const cNo_SongFindMsg[1] = {
    /*  0 */ "无此歌曲编号!!",
};
const char* const eNo_SongFindMsg[1] = {
    /*  0 */ "No song!!",
};
const char* const cPROCESSING[1] = {
    /*  0 */ "进行中,请稍候!!!",
};
const char* const ePROCESSING[1] = {
    /*  0 */ "Process ,wait!!!",
};
const char* const cInput_SongNOMsg[1] = {
    /*  0 */ "请输入歌号",
};
const char* const eInput_SongNOMsg[1] = {
    /*  0 */ "Input song number",
};
