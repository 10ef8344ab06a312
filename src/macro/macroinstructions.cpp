/*
 * Holds the macro language's vocabulary as constant tables, with small lookup functions over them.
 * One group of lookups serves the translation of source text: the start of a line gives a mnemonic
 * number, a port name gives its operand value, and a label gives its interrupt index. The other
 * group serves the help panel, which goes from category names to a category's entries and then to
 * one entry's text. The tables are tied together by position rather than by name, so a change to
 * the order of one of them has to be carried into the others. Nothing is modified after start-up,
 * and calls may come in any order.
 */
#include "macro/macroinstructions.h"

#include <array>
#include <initializer_list>

namespace macro
{

namespace
{

// clang-format off
const MnemonicInfo kMnemonics[MnemonicCount] = {
    {MOVRX, "MOVRX", "MOVRX ", 0, JumpNone},
    {MOVXR, "MOVXR", "MOVXR ", 0, JumpNone},
    {MOVRZ, "MOVRZ", "MOVRZ ", 0, JumpNone},
    {MOVZR, "MOVZR", "MOVZR ", 0, JumpNone},
    {MOVXL, "MOVXL", "MOVXL ", 0, JumpNone},
    {MOVA, "MOVA", "MOVA", 0, JumpNone},
    {MOVC, "MOVC", "MOVC ", 0, JumpNone},
    {MOV, "MOV", "MOV ", 0, JumpNone},
    {MOVP, "MOVP", "MOVP ", 0, JumpNone},
    {JU, "JU", "JU ", 1, JumpNone},
    {JB, "JB", "JB ", 1, JumpConditional},
    {CJNE, "CJNE", "CJNE ", 1, JumpConditional},
    {JS, "JS", "JS ", 1, JumpConditional},
    {IJNE, "IJNE", "IJNE ", 1, JumpConditional},
    {GOTO, "GOTO", "GOTO ", 1, JumpDirect},
    {CALL, "CALL", "CALL ", 1, JumpDirect},
    {RET, "RET", "RET", 1, JumpNone},
    {RDXDAT, "RDXDAT", "RDXDAT ", 2, JumpNone},
    {LDBR, "LDBR", "LDBR ", 0, JumpNone},
    {LDWR, "LDWR", "LDWR ", 0, JumpNone},
    {LDADR, "LDADR", "LDADR ", 0, JumpNone},
    {ERASE, "ERASE", "ERASE ", 6, JumpNone},
    {ADD, "ADD", "ADD ", 3, JumpNone},
    {SUB, "SUB", "SUB ", 3, JumpNone},
    {MAC, "MAC", "MAC ", 3, JumpNone},
    {DIV, "DIV", "DIV ", 3, JumpNone},
    {EXP, "EXP", "EXP ", 3, JumpNone},
    {SMAC, "SMAC", "SMAC ", 3, JumpNone},
    {INC, "INC", "INC ", 3, JumpNone},
    {DEC, "DEC", "DEC ", 3, JumpNone},
    {SHL, "SHL", "SHL ", 4, JumpNone},
    {SHR, "SHR", "SHR ", 4, JumpNone},
    {AND, "AND", "AND ", 4, JumpNone},
    {OR, "OR", "OR ", 4, JumpNone},
    {XOR, "XOR", "XOR ", 4, JumpNone},
    {ROOTLE, "ROOTLE", "ROOTLE", 5, JumpNone},
    {BITS, "BITS", "BITS ", 5, JumpNone},
    {BITI, "BITI", "BITI ", 5, JumpNone},
    {HEXASC, "HEXASC", "HEXASC ", 6, JumpNone},
    {ASCHEX, "ASCHEX", "ASCHEX ", 6, JumpNone},
    {END, "END", "END", 8, JumpNone},
};

// A port's value is its position here, and ParseOperandName puts that value into the operand byte.
// VI1 is 0, DI1 is 8, I20 is 16, M1 is 17, PWM1 is 23 and K4 is 27. The list has no K2, so K3 is
// 26 and the values cannot be worked out from the digit in the name. Add names only at the end: an
// insertion shifts the values behind it and changes what existing sources encode to.
const char *const kPortNames[] = {
    "VI1", "VI2", "VI3", "VI4", "RI1", "RI2", "RI3", "RI4",
    "DI1", "DI2", "DI3", "DI4", "DI5", "DI6", "DI7", "DI8",
    "I20", "M1", "M2", "M3", "M4", "M5", "M6", "PWM1", "PWM2",
    "K1", "K3", "K4",
};

// Stored without the colon that follows the label in source text, as in the templates of category
// 7 below. interruptIndex compares whole strings, so a label has to be passed to it without its
// colon.
const char *const kInterruptLabels[kInterruptCount] = {
    "HMI_IRQ", "TIM1_IRQ", "TIM2_IRQ", "TIM3_IRQ", "COM1_IRQ", "COM2_IRQ", "CNT_IRQ",
};

// The position is the category number used by the category field of kMnemonics, by
// kCategoryEntries and by kHelp. Number 7, the interrupt routines, is used by no mnemonic; its
// entries are labels.
const char *const kCategoryNames[kCategoryCount] = {
    "数据交换", "进程控制", "串口操作", "数学运算", "逻辑运算", "数据处理", "外设操作", "中断程序", "程序结束",
};

// Entries in display order, which is not the order of the mnemonic numbers: category 4 starts with
// AND, while SHL has the lowest number of that group. An entry index therefore must not be used as
// a mnemonic number. The position inside a row is the second key of kHelp, so moving a name here
// means renumbering its help row too.
const std::initializer_list<const char *> kCategoryEntries[kCategoryCount] = {
    {"MOVRX", "MOVXR", "MOVRZ", "MOVZR", "MOVXL", "MOVA", "MOVC", "MOV", "MOVP", "LDBR", "LDWR", "LDADR"},
    {"JU", "JB", "CJNE", "JS", "IJNE", "GOTO", "CALL", "RET"},
    {"RDXDAT"},
    {"ADD", "SUB", "MAC", "DIV", "EXP", "SMAC", "INC", "DEC"},
    {"AND", "OR", "XOR", "SHL", "SHR"},
    {"ROOTLE", "BITS", "BITI"},
    {"HEXASC", "ASCHEX", "ERASE"},
    {"HMI_IRQ", "TIM1_IRQ", "TIM2_IRQ", "TIM3_IRQ", "COM1_IRQ", "COM2_IRQ", "CNT_IRQ"},
    {"END"},
};

// One help text, keyed by its category and by its position within that category's row of
// kCategoryEntries.
struct HelpEntry {
    // Index into kCategoryNames, 0 to 8.
    int category;
    // 0-based position in the category's row: SHL is the fourth name of category 4, so its help
    // has entry 3.
    int entry;
    // Refers to an array of strings without owning it. That array lives as long as kHelp because
    // the rows are brace-initialised in place; a list built elsewhere and copied in would be left
    // pointing at a dead array.
    std::initializer_list<const char *> lines;
};

// Each name in kCategoryEntries has one row here. Lines are stored without line breaks, which
// instructionHelp adds. The rows of category 7 are skeletons of a routine: a comment, the label
// with its colon, an empty line for the body, and RET.
const HelpEntry kHelp[] = {
    {0, 0, {"MOVRX R#,0,<NUM>;直接写K7700", "MOVRX R#,1,<NUM>;定时写K7700,上位机配置时间", ";<NUM>:数据字节长度", ";    <NUM>=0时,数据长度由R9决定", ";K7700寄存器地址由R0:R1寄存器定义"}}, // MOVRX
    {0, 1, {"MOVXR R#1,R#2,<NUM>", ";K7700变量寄存器到OS寄存器", ";R#1:OS寄存器首地址,存放K7700变量寄存器地址", ";R#2:OS寄存器首地址,存放K7700变量数据", ";<NUM>:数据字节长度", ";    <NUM>=0时,数据长度由R9决定"}}, // MOVXR
    {0, 2, {"MOVRZ R#1,R#2,<NUM>", ";OS寄存器到K7700系统寄存器", ";R#1:OS寄存器首地址,存放要发送的数据", ";R#2:OS寄存器首地址,存放K7700系统寄存器地址", ";<NUM>:数据字节长度", ";    <NUM>=0时,数据长度由R9决定"}}, // MOVRZ
    {0, 3, {"MOVZR R#1,R#2,<NUM>", ";K7700系统寄存器到OS寄存器", ";R#1:OS寄存器首地址,存放K7700系统寄存器地址", ";R#2:OS寄存器首地址,存放读取的数据", ";<NUM>:数据字节长度", ";    <NUM>=0时,数据长度由R9决定"}}, // MOVZR
    {0, 4, {"MOVXL 0,<NUM>", ";K7700数据库读到K7700变量寄存器", "MOVXL 1,<NUM>", ";K7700变量寄存器写到K7700数据库", ";<NUM>:交换数据的字长度", ";    <NUM>=0时,则由R9:R10定义", ";变量地址由R0:R1寄存器定义", ";用户数据库首地址由R4:R5:R6:R7寄存器定义"}}, // MOVXL
    {0, 5, {"MOVA;寄存器变址寻址（数据复制）", ";R2规定了源寄存器（组）地址", ";R3规定了目标寄存器（组）地址", ";R9规定了待传送的数据字节长度"}}, // MOVA
    {0, 6, {"MOVC R#,<NUM>;用户数据空间数据到OS寄存器", ";R#:OS寄存器或寄存器首地址", ";<NUM>:返回数据字节长度", ";数据空间地址由R5:R6:R7寄存器定义"}}, // MOVC
    {0, 7, {"MOV R#1,R#2,<NUM>;OS寄存器之间复制数据", ";R#1:OS寄存器首地址，源地址", ";R#2:OS寄存器首地址，目的地址", ";<NUM>:复制数据长度"}}, // MOV
    {0, 8, {"MOVP R#,X#/Y#,0;OS寄存器数据写入端口", "MOVP R#,X#/Y#,1;端口数据读入OS寄存器", ";R#:OS寄存器首地址,数据为16bit", ";X#/Y#:端口寄存器地址"}}, // MOVP
    {0, 9, {"LDBR R#,<DATA>,<NUM>", ";装载NUM个8bit立即数到OS寄存器", ";R#:OS寄存器或寄存器组首地址", ";<DATA>:要装载的数据", ";<NUM>:要装载的寄存器个数,0x00表示256个"}}, // LDBR
    {0, 10, {"LDWR R#,<DATA>;装载1个16bit立即数到OS寄存器", ";R#:OS寄存器或寄存器组首地址", ";<DATA>:要装载的数据（16bit）"}}, // LDWR
    {0, 11, {"LDADR <Address>;加载地址", ";<Address>:用户静态数据空间地址", ";把<Address>加载到R5:R6:R7,配合MOVC使用"}}, // LDADR
    {1, 0, {"JU R#A,R#B,<TAB>", ";比较A、B两个16bit 无符号数的大小", ";A>=B则执行下一条指令", ";A<B则跳转，跳转范围+/-127条指令", ";<TAB>:跳转的位置"}}, // JU
    {1, 1, {"JB R#,<Bit>,<TAB>", ";测试R#寄存器的第<Bit>位", ";1跳转，0继续执行下一条指令", ";跳转范围+/-127条指令", ";R#:OS寄存器首地址,待测试数据16bit", ";<Bit>:位测试位置,0x00-0x0F", ";      MSB(高位在前)方式", ";<TAB>:跳转位置"}}, // JB
    {1, 2, {"CJNE R#A,R#B,<TAB>", ";比较A和B两个8bit寄存器的内容", ";A==B则执行下一条指令", ";A!=B则跳转，跳转范围+/-127条指令", ";R#A、R#B:待比较的OS寄存器", ";<TAB>：跳转位置"}}, // CJNE
    {1, 3, {"JS R#A,R#B,<TAB>", ";比较A、B两个16bit 整形数的大小", ";A>=B则执行下一条指令", ";A<B则跳转，跳转范围+/-127条指令", ";<TAB>:跳转的位置"}}, // JS
    {1, 4, {"IJNE R#,<DATA>,<TAB>", ";比较A 8bit寄存器的内容与立即数比较", ";执行相等则执行下一条指令", ";不等则跳转，跳转范围+/-127条指令", ";R#:OS寄存器地址,存放待比较数据", ";<DATA>:被比较数据", ";<TAB>:跳转位置"}}, // IJNE
    {1, 5, {"GOTO <TAB> ;跳转到指定位置", ";<TAB>:跳转位置"}}, // GOTO
    {1, 6, {"CALL <FUN> ;子函数调用", ";<FUN>:子函数名称", ";子函数结尾必须为RET指令"}}, // CALL
    {1, 7, {"RET ;子程序调用返回", ";子函数结尾必须为RET指令"}}, // RET
    {2, 0, {"RDXDAT R#ID,R#ADDR,R#DATA", ";读HMI中断接收缓冲区", ";R#ID:OS寄存器首地址", ";     存放K7700发来的指令功能码(1Byte)", ";R#ADDR:OS寄存器首地址", ";     存放K7700发来的地址(4Byte)", ";R#DATA:OS寄存器首地址", ";     存放K7700发来的数据", ";     第一个字节为数据长度"}}, // RDXDAT
    {3, 0, {"ADD R#A,R#B,R#C ;16bit整形数加法", ";R#A,R#B:OS寄存器首地址,16bit整形数", ";R#C:OS寄存器首地址,32bit整形数", ";R#C=R#A+R#B"}}, // ADD
    {3, 1, {"SUB R#A,R#B,R#C ;16bit整形数减法", ";R#A,R#B:OS寄存器首地址,16bit整形数", ";R#C:OS寄存器首地址,32bit整形数", ";R#C=R#A-R#B"}}, // SUB
    {3, 2, {"MAC R#A,R#B,R#C ;16bit无符号数乘法", ";R#A,R#B:OS寄存器首地址,16bit无符号数", ";R#C:OS寄存器首地址,32bit无符号数", ";R#C=R#A*R#B"}}, // MAC
    {3, 3, {"DIV R#A,R#B,0 ;32bit整形数除法,", ";           结果不进行四舍五入", "DIV R#A,R#B,1 ;32bit整形数除法,", ";           结果进行四舍五入", ";R#A/R#B  结果存入R#A，余数存入R#B", ";R#A,R#B:OS寄存器首地址,32bit整形数"}}, // DIV
    {3, 4, {"EXP R#S,R#T,0 ", ";把R#S中8bit无符号数据转成R#T中32bit整数", "EXP R#S,R#T,1 ", ";把R#S中8bit有符号数据转成R#T中32bit整数", "EXP R#S,R#T,2 ", ";把R#S中16bit无符号数据转成R#T中32bit整数", "EXP R#S,R#T,3 ", ";把R#S中16bit有符号数据转成R#T中32bit整数", ";R#S:源OS寄存器（组）", ";R#T:32bit目标OS寄存器组"}}, // EXP
    {3, 5, {"SMAC R#A,R#B,R#C ;16bit整形数乘法", ";R#A,R#B:OS寄存器首地址,16bit整形数", ";R#C:OS寄存器首地址,32bit整形数", ";R#C=R#A*R#B"}}, // SMAC
    {3, 6, {"INC R#,0,<INDEX> ;寄存器递增,数据为8bit", "INC R#,1,<INDEX> ;寄存器递增,数据为16bit", ";R#:OS寄存器，存放递增的数据", ";<INDEX>:步进", ";R#=R#+<INDEX>"}}, // INC
    {3, 7, {"DEC R#,0,<INDEX> ;寄存器递减,数据为8bit", "DEC R#,1,<INDEX> ;寄存器递减,数据为16bit", ";R#:OS寄存器，存放递减的数据", ";<INDEX>:步进", ";R#=R#-<INDEX>"}}, // DEC
    {4, 0, {"AND R#A,R#B,<NUM> ;与运算", ";R#A=R#A AND R#B，序列与逻辑运算", ";R#A,R#B:OS寄存器或寄存器组的首地址", ";<NUM>:运算数据的字节长度"}}, // AND
    {4, 1, {"OR R#A,R#B,<NUM> ;或运算", ";R#A=R#A OR R#B，序列或逻辑运算", ";R#A,R#B:OS寄存器或寄存器组的首地址", ";<NUM>:运算数据的字节长度"}}, // OR
    {4, 2, {"XOR R#A,R#B,<NUM> ;异或运算", ";R#A=R#A XOR R#B，序列异或逻辑运算", ";R#A,R#B:OS寄存器或寄存器组的首地址", ";<NUM>:运算数据的字节长度"}}, // XOR
    {4, 3, {"SHL R#,<NUM>,<BIT_NUM> ;逻辑左移", ";R#:OS寄存器首地址,待移位的数据首地址", ";<NUM>:数据所占字节数", ";<BIT_NUM>:移动位数", ";R#=R# << <BIT_NUM>", ";按移动位数向左移位,移出位丢弃,右边空位补0"}}, // SHL
    {4, 4, {"SHR R#,<NUM>,<BIT_NUM> ;逻辑右移", ";R#:OS寄存器首地址,待移位的数据首地址", ";<NUM>:数据所占字节数", ";<BIT_NUM>:移动位数", ";R#=R# >> <BIT_NUM>", ";按移动位数向右移位,移出位丢弃,左边空位补0"}}, // SHR
    {5, 0, {"ROOTLE ;解整数线性方程", ";由16bit整数(X0,Y0)和(X1,Y1)两点确定直线", ";通过直线上的X来计算对应的Y值", ";输入:X=R16,X0=R20,Y0=R22,X1=R24,Y1=R26", ";输出:Y=R18"}}, // ROOTLE
    {5, 1, {"BITS R#B,R#V ;位分解", ";把R#B的16bit分解到R#V指向的16个字节寄存器", ";R#B,R#V:OS寄存器或寄存器组的首地址"}}, // BITS
    {5, 2, {"BITI R#B,R#V ;位组合", ";把以R#B为起始地址的16个字节数据", ";组成一个16bit数据，放入R#V", ";R#B,R#V:OS寄存器或寄存器组的首地址"}}, // BITI
    {6, 0, {"HEXASC R#S,R#T,<MOD> ;HEX转ASCII", ";R#S:需要转换的32bit整数", ";R#T:转换后的ASCII字符串寄存器组", ";<MOD>:转换模式控制", ";      高4bit为整数位长度,低4bit为小数位长度", ";      转换的ASCII字符串带符号,右对齐", ";      空位用0x20填充"}}, // HEXASC
    {6, 1, {"ASCHEX R#S,R#T,<LEN> ;ASCII字符串转HEX", ";把ASCII字符串转换成32bit带符号HEX数据", ";R#S:输入ASCII字符串的OS寄存器首地址", ";R#T:输出 HEX 数据,32bit的OS寄存器", ";<LEN>:ASCII字符串数据长度", ";     包括符号位和小数点,0x01-0x15"}}, // ASCHEX
    {6, 2, {"ERASE R#,<NUM> ;擦除K7700数据库的数据块", ";R#:OS 寄存器或寄存器组首地址", ";   存放待擦除的起始块号（16bit）", ";<NUM>:连续擦除块的数量（8bit）"}}, // ERASE
    {7, 0, {";触摸屏中断", "HMI_IRQ:", "", "RET"}}, // HMI_IRQ
    {7, 1, {";定时器1中断", "TIM1_IRQ:", "", "RET"}}, // TIM1_IRQ
    {7, 2, {";定时器2中断", "TIM2_IRQ:", "", "RET"}}, // TIM2_IRQ
    {7, 3, {";定时器3中断", "TIM3_IRQ:", "", "RET"}}, // TIM3_IRQ
    {7, 4, {";COM1口中断", "COM1_IRQ:", "", "RET"}}, // COM1_IRQ
    {7, 5, {";COM2口中断", "COM2_IRQ:", "", "RET"}}, // COM2_IRQ
    {7, 6, {";计数器中断", "CNT_IRQ:", "", "RET"}}, // CNT_IRQ
    {8, 0, {"END", ";主程序结束"}}, // END
};
// clang-format on

} // namespace

// The number indexes the table directly, so the rows of kMnemonics must stay in enum order.
const MnemonicInfo &mnemonicInfo(int number)
{
    // LabelLine (255) is a legal record number but has no row, so callers must handle label lines
    // before asking. The check disappears in builds where Qt's assertions are off, which leaves
    // the range up to the caller.
    Q_ASSERT(number >= 0 && number < MnemonicCount);
    return kMnemonics[number];
}

// Compares case-sensitively from the very first character, so leading blanks have to be removed
// beforehand. The trailing blank in most compared texts keeps short names from catching longer
// ones: "MOV " does not match "MOVRX R0,0,2", whereas a bare "MOV" would. MOVA, RET, ROOTLE and
// END take no operands and are stored without the blank, so a line that consists of the word alone
// still matches.
std::optional<int> matchMnemonic(const QByteArray &line)
{
    // The first hit wins, in number order. A new mnemonic whose compared text begins with that of
    // an earlier row would never be reached.
    for (const MnemonicInfo &m : kMnemonics)
        if (line.startsWith(m.compared))
            return m.number;
    return std::nullopt;
}

// Needs the exact name, in the same case and without blanks around it. An empty optional, not 0,
// means unknown, because 0 is the value of VI1.
std::optional<int> portCode(const QByteArray &name)
{
    for (int i = 0; i < int(std::size(kPortNames)); ++i)
        if (name == kPortNames[i])
            return i;
    return std::nullopt;
}

// An index outside 0 to 6 gives an empty string rather than null, so the result can be used as
// text without a check. The pointer refers to static storage and must not be freed.
const char *interruptLabel(int index)
{
    return index >= 0 && index < kInterruptCount ? kInterruptLabels[index] : "";
}

// The inverse of interruptLabel: "TIM2_IRQ" gives 2. Test whether the optional holds a value, not
// whether the index is non-zero, since HMI_IRQ is 0.
std::optional<int> interruptIndex(const QByteArray &label)
{
    for (int i = 0; i < kInterruptCount; ++i)
        if (label == kInterruptLabels[i])
            return i;
    return std::nullopt;
}

QStringList categoryNames()
{
    QStringList names;
    // Narrow literals are decoded as UTF-8 here and in the functions below, so the compiler has to
    // store them as UTF-8 or the Chinese text is garbled.
    for (const char *n : kCategoryNames)
        names.append(QString::fromUtf8(n));
    return names;
}

QStringList categoryEntries(int category)
{
    QStringList entries;
    // The category indexes an array, so both ends of the range are tested first. This also covers
    // -1, which Qt views commonly give when nothing is selected.
    if (category < 0 || category >= kCategoryCount)
        return entries;
    for (const char *e : kCategoryEntries[category])
        entries.append(QString::fromUtf8(e));
    return entries;
}

// Searches by key instead of indexing, so the order of the rows in kHelp does not matter; a pair
// without a row falls through to the empty string. For category 8, entry 0 the result is "END", CR
// LF, the comment line and a final CR LF.
QString instructionHelp(int category, int entry)
{
    for (const HelpEntry &h : kHelp) {
        if (h.category != category || h.entry != entry)
            continue;
        QString text;
        for (const char *line : h.lines)
            text += QString::fromUtf8(line) + QStringLiteral("\r\n");
        // The help of MOVRX is the only one that ends without a line break.
        if (category == 0 && entry == 0)
            text.chop(2);
        return text;
    }
    return {};
}

} // namespace macro
