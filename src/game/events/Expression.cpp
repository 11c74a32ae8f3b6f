#include "game/events/Expression.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <utility>
#include <vector>

#include "data/event/CmdData.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/StatusOp.h"
#include "game/events/StatusValues.h"
#include "game/objects/cCharaBase.h"
#include "game/world/PlayObjects.h"
#include "game/world/cPlayWorld.h"
#include "support/MathConst.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/NumberFormat.h"
#include "support/Random.h"
#include "support/cVector.h"

int bExprError = 0;

namespace {

enum { OP_ASSIGN = 0, OP_ADD = 1, OP_SUB = 2, OP_MUL = 3, OP_DIV = 4, OP_MOD = 5, OP_NUM = 6 };
// Levels are evaluated from 0 up, each from left to right.
constexpr int LEVEL_NUM = 3;
const char* const tblExprOp[OP_NUM] = {"=", "+", "-", "*", "/", "%"};
constexpr int tblExprOpLevel[OP_NUM] = {2, 1, 1, 0, 0, 0};

enum { OBJ_MY = 0, OBJ_TG = 1, OBJ_TG1 = 2, OBJ_TG4 = 5, OBJ_PL = 6, OBJ_SYS = 7, EXPR_OBJ_NUM = 8 };
const char* const tblExprObject[EXPR_OBJ_NUM] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys"};

// The upper bound of "hp" and "sp": the maximum of the character's entry.
constexpr int RANGE_ENTRY_MAX = INT32_MIN;

struct STATUSWORD {
    const char* word;
    int status;
    int sub;  // the index of status 0, or the coordinate kind of a position
    int min;
    int max;
};
constexpr int STATUS_WORD_NUM = 28;
const STATUSWORD tblStatusWord[STATUS_WORD_NUM] = {
    {"v1", STATUS_VALUE, 1, -VALUE_LIMIT, VALUE_LIMIT},
    {"v2", STATUS_VALUE, 2, -VALUE_LIMIT, VALUE_LIMIT},
    {"v3", STATUS_VALUE, 3, -VALUE_LIMIT, VALUE_LIMIT},
    {"v4", STATUS_VALUE, 4, -VALUE_LIMIT, VALUE_LIMIT},
    {"v5", STATUS_VALUE, 5, -VALUE_LIMIT, VALUE_LIMIT},
    {"v6", STATUS_VALUE, 6, -VALUE_LIMIT, VALUE_LIMIT},
    {"v7", STATUS_VALUE, 7, -VALUE_LIMIT, VALUE_LIMIT},
    {"v8", STATUS_VALUE, 8, -VALUE_LIMIT, VALUE_LIMIT},
    {"hp", STATUS_HP, 0, 0, RANGE_ENTRY_MAX},
    {"sp", STATUS_SP, 0, 0, RANGE_ENTRY_MAX},
    {"mhp", STATUS_MHP, 0, 1, VALUE_LIMIT},
    {"msp", STATUS_MSP, 0, 1, VALUE_LIMIT},
    {"cid", STATUS_CID, 0, 0, 99},
    {"x_rel", STATUS_X, COORD_REL, -POSITION_LIMIT, POSITION_LIMIT},
    {"x_abs", STATUS_X, COORD_ABS, -POSITION_LIMIT, POSITION_LIMIT},
    {"x_scr", STATUS_X, COORD_SCR, -POSITION_LIMIT, POSITION_LIMIT},
    {"y_rel", STATUS_Y, COORD_REL, -POSITION_LIMIT, POSITION_LIMIT},
    {"y_abs", STATUS_Y, COORD_ABS, -POSITION_LIMIT, POSITION_LIMIT},
    {"y_scr", STATUS_Y, COORD_SCR, -POSITION_LIMIT, POSITION_LIMIT},
    {"z", STATUS_Z, 0, 0, 7},
    {"mark", STATUS_MARK, 0, 0, 119},
    {"sight", STATUS_SIGHT, 0, 0, 40},
    {"power", STATUS_POWER, 0, -VALUE_LIMIT, VALUE_LIMIT},
    {"imp", STATUS_IMP, 0, -20, 20},
    {"def", STATUS_DEF, 0, 0, VALUE_LIMIT},
    {"impd", STATUS_IMPD, 0, 0, 20},
    {"stop", STATUS_STOP, 0, 0, 200},
    {"getsc", STATUS_GETSC, 0, -VALUE_LIMIT, VALUE_LIMIT},
};

struct SYSWORD {
    const char* word;
    int min;
    int max;
};
const SYSWORD tblSysWord[SYSVAL_NUM] = {
    {"time", 0, 999}, {"scrlx", -480, 480}, {"scrly", -480, 480}, {"score", 0, VALUE_LIMIT}, {"life", 0, 99},
};

enum { FUNC_RAND = 0, FUNC_NUM = 1 };
const char* const tblExprFunc[FUNC_NUM] = {"rand"};

// A group or call nested deeper than any text the authoring tool lets one write counts as a silent
// failure: texts beyond the limit have always read this way, and plays recorded with them replay so.
constexpr int MAX_NESTING = 1000;

// Where the position words leave the value they computed; assigning to one moves the character.
int32_t nPositionScratch = 0;

template <size_t N>
int FindName(const char* const (&table)[N], const std::string& word) {
    for (size_t i = 0; i < N; ++i) {
        if (word == table[i]) return static_cast<int>(i);
    }
    return -1;
}

int FindStatusWord(const std::string& word) {
    for (int i = 0; i < STATUS_WORD_NUM; ++i) {
        if (word == tblStatusWord[i].word) return i;
    }
    return -1;
}

int FindSysWord(const std::string& word) {
    for (int i = 0; i < SYSVAL_NUM; ++i) {
        if (word == tblSysWord[i].word) return i;
    }
    return -1;
}

int Fail() {
    bExprError = 1;
    return 0;
}

// One text can fail many times over: each argument of a call is evaluated before the call finds its
// argument count wrong, and a stage file may nest thousands of calls. An evaluation shows its first
// failure in a box; the later ones go to the report alone, so that a player is not made to close a
// box for each.
bool bExprBoxShown = false;

void ExprErrorF(const char* format, ...) RT_PRINTF(1, 2);
void ExprErrorF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = StrFormatV(format, args);
    va_end(args);
    if (bExprBoxShown) {
        WriteReport(text);
        return;
    }
    bExprBoxShown = true;
    ErrorBox(text);
}

// The object a prefix names; false when it names a target that is not set (or no hero exists).
bool ResolveObject(int prefix, cCharaBase* chara, cCharaBase*& obj) {
    switch (prefix) {
    case OBJ_MY:
        obj = chara;
        return true;
    case OBJ_PL:
        obj = vecHero.empty() ? nullptr : &vecHero[0];
        return obj != nullptr;
    case OBJ_SYS:
        obj = nullptr;
        return true;
    default: {
        // "tg" and "tg1" are both target 1.
        const int slot = prefix == OBJ_TG ? 0 : prefix - OBJ_TG1;
        obj = chara ? chara->m_vTarget.At(slot) : nullptr;
        return obj != nullptr;
    }
    }
}

bool MakeStatusToken(int word, cCharaBase* obj, cCharaBase* chara, cExprToken& token) {
    // A status word after "sys" has no character to read.
    if (!obj) return false;
    const STATUSWORD& row = tblStatusWord[word];
    token = cExprToken(0, nullptr, cExprToken::KIND_STATUS);
    token.m_nStatus = word;
    token.m_pOwner = obj;
    token.m_nMin = row.min;
    token.m_nMax = row.max;
    if (row.max == RANGE_ENTRY_MAX) token.m_nMax = row.status == STATUS_HP ? obj->m_palDef.m_nMaxHp : obj->m_palDef.m_nMaxSp;
    if (row.status == STATUS_X || row.status == STATUS_Y) {
        const int ok = row.status == STATUS_X ? GetStatusX(nPositionScratch, obj, row.sub, chara)
                                              : GetStatusY(nPositionScratch, obj, row.sub, YREF_CENTRE, chara);
        if (!ok) return false;
        token.m_pTarget = &nPositionScratch;
        token.m_nValue = nPositionScratch;
        return true;
    }
    const STATUSREF ref = GetStatusRef(*obj, row.status, row.sub);
    token.m_pTarget = ref.pValue;
    token.m_nWidth = ref.nWidth;
    token.m_nValue = ReadWidth(ref.pValue, ref.nWidth);
    return true;
}

cExprToken MakeSysToken(int word) {
    int32_t* storage = GetSysValueRef(word);
    cExprToken token(*storage, storage, cExprToken::KIND_SYSWORD);
    token.m_nSysWord = word;
    token.m_nMin = tblSysWord[word].min;
    token.m_nMax = tblSysWord[word].max;
    if (word == SYSVAL_LIFE && *storage == UNLIMITED_LIVES) {
        token.m_nValue = InfiniteLifeZero() ? 0 : LIVES_SHOWN_UNLIMITED;
        // An assignment keeps the lives unlimited.
        token.m_nMin = token.m_nMax = UNLIMITED_LIVES;
    }
    return token;
}

// The token of a completed word; false when the expression fails without a message.
bool MakeToken(const std::string& word, int prefix, cCharaBase* chara, cExprToken& token) {
    const int op = FindName(tblExprOp, word);
    if (op >= 0) {
        token = cExprToken(0, nullptr, cExprToken::KIND_OP);
        token.m_nOp = op;
        return true;
    }
    cCharaBase* obj = nullptr;
    if (!ResolveObject(prefix, chara, obj)) return false;
    // Any word that starts with C or S is a variable, whatever follows.
    if (word[0] == 'C' || word[0] == 'S') {
        const int n = CrtAtoi(word.c_str() + 1);
        int32_t& var = word[0] == 'C' ? recPlayState.m_vCommonVar.At(n) : lpPlayWorld->m_vStageVar.At(n);
        token = cExprToken(var, &var, cExprToken::KIND_VAR);
        return true;
    }
    const int status = FindStatusWord(word);
    if (status >= 0) return MakeStatusToken(status, obj, chara, token);
    const int sys = FindSysWord(word);
    if (sys >= 0) {
        token = MakeSysToken(sys);
        return true;
    }
    token = cExprToken(CrtAtoi(word.c_str()), nullptr, cExprToken::KIND_CONST);
    return true;
}

// Splits the text into tokens; false when the expression fails.
bool Tokenise(const std::string& text, cCharaBase* chara, cVector<cExprToken>& tokens) {
    int prefix = OBJ_MY;
    bool completed = false;
    std::string word;
    for (size_t p = 0; p <= text.size(); ++p) {
        const char c = p < text.size() ? text[p] : '\0';
        if (c == ' ' || p == text.size()) {
            if (word.empty()) continue;
            cExprToken token;
            if (!MakeToken(word, prefix, chara, token)) return false;
            tokens.push_back(token);
            word.clear();
            prefix = OBJ_MY;
            completed = true;
        } else if (c == '.') {
            const int obj = FindName(tblExprObject, word);
            if (obj >= 0) {
                prefix = obj;
            } else if (!completed) {
                ExprErrorF("オブジェクト \"%s.\" が認識できません！", word.c_str());
                return false;
            }
            word.clear();
            completed = false;
        } else {
            word += c;
        }
    }
    return true;
}

// What an assignment to a status or system word brings about beyond the write.
void WriteBack(const cExprToken& target, int value, cCharaBase* chara) {
    if (target.m_nKind == cExprToken::KIND_SYSWORD) {
        if (target.m_nSysWord == SYSVAL_SCRLX) lpPlayWorld->m_scrX.SetAutoScroll(recStage.m_nScrollModeX, recStage.m_nAutoScrollX);
        if (target.m_nSysWord == SYSVAL_SCRLY) lpPlayWorld->m_scrY.SetAutoScroll(recStage.m_nScrollModeY, recStage.m_nAutoScrollY);
        return;
    }
    if (target.m_nKind != cExprToken::KIND_STATUS) return;
    cCharaBase& obj = *target.m_pOwner;
    const STATUSWORD& row = tblStatusWord[target.m_nStatus];
    switch (row.status) {
    case STATUS_HP:
        // The main step then looks for defeats; the running character's own flow step sees its HP.
        if (&obj != chara && obj.m_nHP <= 0) lpPlayWorld->m_bDeathWatch = 1;
        break;
    case STATUS_MHP:
        ClampToRange(obj.m_nHP, 0, obj.m_palDef.m_nMaxHp);
        break;
    case STATUS_MSP:
        ClampToRange(obj.m_nSP, 0, obj.m_palDef.m_nMaxSp);
        break;
    case STATUS_X:
        SetStatusX(value, &obj, row.sub);
        break;
    case STATUS_Y:
        SetStatusY(value, &obj, row.sub, ExprYAlign() ? YREF_CENTRE : YREF_FEET_WALKING);
        break;
    case STATUS_SIGHT:
        SightChanged(obj);
        break;
    default:
        break;
    }
}

// The tokens of one level as the flat pass reduces them: those kept so far (t[0, kept)) followed by
// those not yet read (t[read, end)). An operation leaves no operator of its level before it, so the
// scan goes on from the value it left instead of starting again at the first token.
class cTokenSeq {
public:
    explicit cTokenSeq(cVector<cExprToken>& t) : t_(t) {}

    int Size() const { return kept_ + static_cast<int>(t_.size()) - read_; }
    // Index i of the sequence, with the container's checked access: an operator without a left or
    // right operand is reported and works with element 0.
    const cExprToken& At(int i) const {
        if (i >= 0 && i < Size()) return i < kept_ ? t_[i] : t_[read_ + (i - kept_)];
        ReportBadIndex('V', i, static_cast<size_t>(Size()), sizeof(cExprToken));
        return kept_ > 0 ? t_[0] : t_[read_];
    }
    bool AtEnd() const { return read_ >= static_cast<int>(t_.size()); }
    const cExprToken& Next() const { return t_[read_]; }
    // The index the next token has in the sequence.
    int NextIndex() const { return kept_; }
    void Keep() { t_[kept_++] = t_[read_++]; }
    // The operator at NextIndex() and its operands become one value.
    void Reduce(int value) {
        const int i = kept_;
        const bool hasRight = i + 1 < Size();
        cExprToken result(value, nullptr, cExprToken::KIND_CONST);
        if (i > 0) {
            t_[kept_ - 1] = result;
        } else {
            t_[kept_++] = result;
        }
        read_ += hasRight ? 2 : 1;
    }
    void Finish() { t_.resize(kept_); }

private:
    cVector<cExprToken>& t_;
    int kept_ = 0;
    int read_ = 0;
};

// The value of L op R; false when the expression fails.
bool Operate(int op, const cExprToken& l, const cExprToken& r, const std::string& text, cCharaBase* chara, int& v) {
    const int32_t a = l.m_nValue;
    const int32_t b = r.m_nValue;
    switch (op) {
    case OP_ASSIGN: {
        if (!l.m_pTarget) {
            ExprErrorF("代入先が不正です！");
            return false;
        }
        v = b;
        ClampToRange(v, l.m_nMin, l.m_nMax);
        WriteWidth(l.m_pTarget, l.m_nWidth, v);
        WriteBack(l, v, chara);
        return true;
    }
    case OP_ADD: v = WrapAdd(a, b); return true;
    case OP_SUB: v = WrapSub(a, b); return true;
    case OP_MUL: v = WrapMul(a, b); return true;
    case OP_DIV:
    case OP_MOD:
        if (b == 0) {
            ExprErrorF("0除算が行われました！(%s)", text.c_str());
            return false;
        }
        // In 64 bits the smallest int divided by -1 does not trap; it wraps back to itself.
        v = static_cast<int32_t>(op == OP_DIV ? int64_t{a} / b : int64_t{a} % b);
        return true;
    default:
        return false;
    }
}

// The ")" that closes each "(" of the text, npos for one left open, found in one walk so that the
// evaluation never searches the text again, however deep its parentheses go. While the walk is inside
// a "(", its entry holds the "(" it is nested in, so the open ones need no stack of their own.
std::vector<size_t> MatchParentheses(const std::string& text) {
    constexpr size_t NONE = std::string::npos;
    std::vector<size_t> match(text.size(), NONE);
    size_t open = NONE;
    for (size_t p = 0; p < text.size(); ++p) {
        if (text[p] == '(') {
            match[p] = open;
            open = p;
        } else if (text[p] == ')' && open != NONE) {
            const size_t outer = match[open];
            match[open] = p;
            open = outer;
        }
    }
    while (open != NONE) open = std::exchange(match[open], NONE);
    return match;
}

// One text of the evaluation: the whole text, the inside of a group, an argument of a call, or the
// call itself, whose texts are its arguments.
struct EXPRLEVEL {
    enum { WHOLE, GROUP, ARG, CALL };
    EXPRLEVEL(int kind_, size_t end_, int nesting_) : kind(kind_), end(end_), nesting(nesting_) {}

    int kind;
    // Where the text ends in the whole text: the ")" of a group or call, the "," or ")" after an
    // argument.
    size_t end;
    // The groups and calls around the text.
    int nesting;
    // The text read so far with each group and call replaced by the decimal text of its value: the flat
    // pass reads it, and its message shows it.
    std::string flat;
    // Where the current word begins in `flat`: a "(" there opens a group, after "rand" a call.
    size_t wordStart = 0;
    // A call's argument values.
    cVector<int> args;
};

// Reads a text once from left to right, keeping the texts it is inside on a stack of its own: a stage
// file may carry any nesting, and its time stays that of the text's length while the thread's stack
// stays as it is. Each group, argument and text is evaluated when its end is reached, with each group
// and call before it already replaced by its value, so draws, assignments and messages come in the
// text's order and a message shows the text as the flat pass read it.
class cExprPass {
public:
    cExprPass(const std::string& text, cCharaBase* chara)
        : text_(text), chara_(chara), match_(MatchParentheses(text)) {}

    int Run() {
        levels_.emplace_back(EXPRLEVEL::WHOLE, text_.size(), 0);
        while (!levels_.empty()) {
            EXPRLEVEL& level = levels_.back();
            if (level.kind == EXPRLEVEL::CALL) {
                StepCall();
            } else if (p_ == level.end) {
                End(EvalFlat(level.flat, chara_));
            } else if (text_[p_] == '(') {
                Open();
            } else {
                if (text_[p_] == ' ') level.wordStart = level.flat.size() + 1;
                level.flat += text_[p_++];
            }
        }
        return result_;
    }

private:
    // Whether the current word so far names the function; a value put in its place never does.
    static bool IsFunction(const EXPRLEVEL& level, int func) {
        return level.flat.compare(level.wordStart, std::string::npos, tblExprFunc[func]) == 0;
    }

    void Open() {
        EXPRLEVEL& level = levels_.back();
        const size_t close = match_[p_];
        if (close == std::string::npos) {
            ExprErrorF("\")\"が見つかりません！");
            End(Fail());
            return;
        }
        const int nesting = level.nesting;
        if (level.flat.size() == level.wordStart) {
            if (nesting < MAX_NESTING) {
                levels_.emplace_back(EXPRLEVEL::GROUP, close, nesting + 1);
                ++p_;
            } else {
                level.flat += std::to_string(Fail());
                p_ = close + 1;
            }
            return;
        }
        if (!IsFunction(level, FUNC_RAND)) {
            // Not a call: the flat pass reads the parentheses as part of the words.
            level.flat += text_[p_++];
            return;
        }
        if (nesting >= MAX_NESTING) {
            End(Fail());
            return;
        }
        // The call reads its arguments from its "(". Its ")" is known to be there, so the arguments
        // never run past the end of the text.
        levels_.emplace_back(EXPRLEVEL::CALL, close, nesting + 1);
    }

    // The innermost text has ended with `value` (0 after a failure, which has shown its message): it
    // takes its place in the text around it, or among the arguments of its call.
    void End(int value) {
        const EXPRLEVEL level = std::move(levels_.back());
        levels_.pop_back();
        switch (level.kind) {
        case EXPRLEVEL::GROUP:
            levels_.back().flat += std::to_string(value);
            p_ = level.end + 1;
            break;
        case EXPRLEVEL::ARG:
            levels_.back().args.push_back(value);
            p_ = level.end;
            break;
        default:
            result_ = value;
            break;
        }
    }

    // At the call's "(" or at a "," after an argument: the next argument, or the call's value.
    void StepCall() {
        EXPRLEVEL& call = levels_.back();
        if (p_ == call.end) {
            EndCall();
            return;
        }
        const size_t start = p_ + 1;
        const size_t end = ArgEnd(start, call.end);
        p_ = end;
        // An empty argument is no argument.
        if (end == start) return;
        levels_.emplace_back(EXPRLEVEL::ARG, end, call.nesting);
        p_ = start;
    }

    // The "," that ends the argument starting at `p`, or the call's ")"; the parentheses inside are
    // skipped whole, as every "(" inside the call closes before it.
    size_t ArgEnd(size_t p, size_t close) const {
        while (p < close && text_[p] != ',') p = text_[p] == '(' ? match_[p] + 1 : p + 1;
        return p;
    }

    void EndCall() {
        const EXPRLEVEL call = std::move(levels_.back());
        levels_.pop_back();
        if (call.args.size() != 2) {
            ExprErrorF("関数 %s の引数が不正です！", tblExprFunc[FUNC_RAND]);
            End(Fail());
            return;
        }
        EXPRLEVEL& level = levels_.back();
        const int value = RandRange(std::min(call.args[0], call.args[1]), std::max(call.args[0], call.args[1]));
        level.flat.resize(level.wordStart);
        level.flat += std::to_string(value);
        p_ = call.end + 1;
    }

    const std::string& text_;
    cCharaBase* chara_;
    const std::vector<size_t> match_;
    std::vector<EXPRLEVEL> levels_;
    size_t p_ = 0;
    int result_ = 0;
};

}  // namespace

cExprToken::cExprToken(int value, void* storage, int kind) : m_nKind(kind), m_nValue(value), m_pTarget(storage) {}

int PercentOf(int32_t a, int32_t b) {
    const double x = WrapMul(a, b) * 0.01;
    return static_cast<int>(x >= 0 ? x + 0.5 : x - 0.5);
}

int ClampToRange(int& value, int min, int max) {
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

int EvalFlat(const std::string& text, cCharaBase* chara) {
    cVector<cExprToken> tokens;
    if (!Tokenise(text, chara, tokens)) return Fail();
    // The value of a text without operators is that of its last word (0 for none).
    int v = tokens.empty() ? 0 : tokens.back().m_nValue;
    for (int level = 0; level < LEVEL_NUM; ++level) {
        cTokenSeq seq(tokens);
        while (!seq.AtEnd()) {
            const cExprToken& next = seq.Next();
            if (next.m_nKind != cExprToken::KIND_OP || tblExprOpLevel[next.m_nOp] != level) {
                seq.Keep();
                continue;
            }
            const int i = seq.NextIndex();
            const int op = next.m_nOp;
            const cExprToken l = seq.At(i - 1);
            const cExprToken r = seq.At(i + 1);
            if (!Operate(op, l, r, text, chara, v)) return Fail();
            seq.Reduce(v);
        }
        seq.Finish();
    }
    return v;
}

int EvalParentheses(const std::string& text, cCharaBase* chara) { return cExprPass(text, chara).Run(); }

int EvalExpression(const std::string& text, cCharaBase* chara) {
    bExprError = 0;
    bExprBoxShown = false;
    const int hp = chara ? chara->m_nHP : 0;
    const int sp = chara ? chara->m_nSP : 0;
    const int maxHp = chara ? chara->m_palDef.m_nMaxHp : 0;
    const int maxSp = chara ? chara->m_palDef.m_nMaxSp : 0;
    // The text ends at its first zero byte, as the authoring tool's texts do.
    EvalParentheses(std::string(text.c_str()), chara);
    if (bExprError) return 0;
    if (chara) {
        // The gauges show what the expression changed; a maximum of 0 or less has no gauge to show.
        if (chara->m_nHP != hp && chara->m_palDef.m_nMaxHp == maxHp && maxHp > 0)
            cCharaBase::StartGauge(chara->m_gaugeHP, chara->m_nHP, WrapSub(chara->m_nHP, hp), maxHp);
        if (chara->m_nSP != sp && chara->m_palDef.m_nMaxSp == maxSp && maxSp > 0)
            cCharaBase::StartGauge(chara->m_gaugeSP, chara->m_nSP, WrapSub(chara->m_nSP, sp), maxSp);
    }
    return 1;
}

int CmdCode(cCharaBase* chara, cCmdData* cmd) {
    EvalExpression(cmd->m_strText, chara);
    return 0;
}
