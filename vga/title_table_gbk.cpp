// Title and tip table of the classic screens: 68 rows of simplified Chinese,
// traditional Chinese and English; a text is entry 3 x row + g_Language_Index.
// Compiled to GBK like the other message tables.
#include "vga/vga.h"

const char* g_VGA_String_Tip[204] = {
    "歌星点歌", "歌星點歌", "Singer",  // 0
    "大陆男星", "大陸男星", "C.N Male",  // 1
    "大陆女星", "大陸女星", "C.N Female",  // 2
    "港台男星", "港臺男星", "H&T Male",  // 3
    "港台女星", "港臺女星", "H&T Female",  // 4
    "海外男星", "海外男星", "More Male",  // 5
    "海外女星", "海外女星", "More Female",  // 6
    "团体歌星", "團體歌星", "Group",  // 7
    "全部歌星", "全部歌星", "All",  // 8
    "歌名点歌", "歌名點歌", "Song Name",  // 9
    "语别点歌", "語別點歌", "Language",  // 10
    "国语歌曲", "國語歌曲", "Chinese",  // 11
    "粤语歌曲", "粵語歌曲", "Cantonese",  // 12
    "闽南歌曲", "閩南歌曲", "Minnan",  // 13
    "英语歌曲", "英語歌曲", "English",  // 14
    "日文歌曲", "日文歌曲", "Japanese",  // 15
    "韩文歌曲", "韓文歌曲", "Korean",  // 16
    "泰文歌曲", "泰文歌曲", "Thai",  // 17
    "柬埔寨歌", "柬埔寨歌", "Cambodian",  // 18
    "印度歌曲", "印度歌曲", "Indian",  // 19
    "马来歌曲", "馬來歌曲", "Malaysia",  // 20
    "印尼歌曲", "印尼歌曲", "Indonesia",  // 21
    "其他语别", "其他語別", "Others",  // 22
    "高级点歌", "高級點歌", "Advanced",  // 23
    "编号点歌", "編號點歌", "Number",  // 24
    "我的最爱", "我的最愛", "One Night",  // 25
    "手写点歌", "手寫點歌", "Hand Write",  // 26
    "歌曲类别", "歌曲類別", "Feature",  // 27
    "合唱歌曲", "合唱歌曲", "Chorus",  // 28
    "生日歌曲", "生日歌曲", "Birthday",  // 29
    "相声小品", "相聲小品", "Opuscul.",  // 30
    "革命歌曲", "革命歌曲", "Revolut.",  // 31
    "怀旧歌曲", "懷舊歌曲", "Oldie",  // 32
    "喜庆歌曲", "喜慶歌曲", "Celebra.",  // 33
    "戏曲欣赏", "戲曲欣賞", "Opera",  // 34
    "儿童歌曲", "兒童歌曲", "Children's",  // 35
    "电影", "電影", "Movies",  // 36
    "舞曲精华", "舞曲精華", "Dance",  // 37
    "串  烧", "串  燒", "Hit Dance",  // 38
    "迪士高", "迪士高", "Disco",  // 39
    "恰  恰", "恰  恰", "Chacha",  // 40
    "普鲁士", "普魯士", "Blues",  // 41
    "探  戈", "探  戈", "Tango",  // 42
    "华尔兹", "華爾茲", "Waltz",  // 43
    "吉特巴", "吉特巴", "Jitterbug",  // 44
    "慢  摇", "慢  搖", "Slow Disco",  // 45
    "金曲排行", "金曲排行", "Hit Songs",  // 46
    "国语排行", "國語排行", "Chinese Top",  // 47
    "粤语排行", "粵語排行", "Canton Top",  // 48
    "闽南排行", "閩南排行", "Minnan Top",  // 49
    "英语排行", "英語排行", "English Top",  // 50
    "日语排行", "日語排行", "Japan Top",  // 51
    "新歌排行", "新歌排行", "New Song",  // 52
    "总排行", "總排行", "All Top",  // 53
    "已点", "已點", "Order",  // 54
    "已播", "已播", "Played",  // 55
    "一字部", "一字部", "1 word",  // 56
    "二字部", "二字部", "2 words",  // 57
    "三字部", "三字部", "3 words",  // 58
    "四字部", "四字部", "4 words",  // 59
    "五字部", "五字部", "5 words",  // 60
    "六字部", "六字部", "6 words",  // 61
    "七字部", "七字部", "7 words",  // 62
    "多字部", "多字部", "more words",  // 63
    "多字部", "多字部", "more words",  // 64
    "歌曲文件不存在", "歌曲文件不存在", "File does not exist",  // 65
    "高清歌曲不能预览", "高清歌曲不能預覽", "Can'tPreviewHDSource",  // 66
    "解码器使用中  ", "解碼器使用中  ", "Decoder in use",  // 67
};
