#include "WordmereEngine/DoubleMetaphone.h"

#include "WordmereEngine/UnicodeText.h"

#include <algorithm>
#include <initializer_list>

namespace wordmere::DoubleMetaphone {

namespace {

// The letters A to Z of the text after removing diacritics and upper-casing.
std::string foldedLetters(const icu::UnicodeString& text)
{
    const icu::UnicodeString upper = unicode::uppercased(unicode::withoutDiacritics(text));
    std::string letters;
    letters.reserve(std::size_t(upper.length()));
    for (std::int32_t i = 0; i < upper.length(); ++i) {
        if (upper[i] >= u'A' && upper[i] <= u'Z') {
            letters.push_back(char(upper[i]));
        }
    }
    return letters;
}

// One run of the published Double Metaphone rules over the folded letters. The word is padded with five
// spaces; reads outside it yield a space, and the vowel test is false outside the letters proper.
class Encoder {
public:
    Encoder(const std::string& letters, int maxLength)
        : word_(letters + "     ")
        , length_(int(letters.size()))
        , last_(length_ - 1)
        , maxLength_(maxLength)
        , slavoGermanic_(letters.find_first_of("WK") != std::string::npos
              || letters.find("CZ") != std::string::npos || letters.find("WITZ") != std::string::npos)
    {
    }

    Codes run()
    {
        start();
        while ((int(primary_.size()) < maxLength_ || int(alternate_.size()) < maxLength_)
            && current_ < length_) {
            step();
        }
        primary_.resize(std::min(primary_.size(), std::size_t(maxLength_)));
        alternate_.resize(std::min(alternate_.size(), std::size_t(maxLength_)));
        return { primary_, alternate_ };
    }

private:
    char at(int position) const
    {
        return position < 0 || position >= int(word_.size()) ? ' ' : word_[std::size_t(position)];
    }

    bool isVowel(int position) const
    {
        if (position < 0 || position >= length_) {
            return false;
        }
        const char c = word_[std::size_t(position)];
        return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U' || c == 'Y';
    }

    bool stringAt(int start, std::initializer_list<std::string_view> options) const
    {
        if (start < 0) {
            return false;
        }
        for (std::string_view option : options) {
            if (std::size_t(start) + option.size() <= word_.size()
                && word_.compare(std::size_t(start), option.size(), option) == 0) {
                return true;
            }
        }
        return false;
    }

    bool germanic() const { return stringAt(0, { "VAN ", "VON " }) || stringAt(0, { "SCH" }); }

    void add(std::string_view main)
    {
        primary_ += main;
        alternate_ += main;
    }

    // A piece of a single space adds nothing to its code; an empty alternative repeats the main piece.
    void add(std::string_view main, std::string_view alternative)
    {
        if (main != " ") {
            primary_ += main;
        }
        if (alternative.empty()) {
            alternate_ += main;
        } else if (alternative != " ") {
            alternate_ += alternative;
        }
    }

    void start()
    {
        if (stringAt(0, { "GN", "KN", "PN", "WR", "PS" })) {
            current_ += 1;
        }
        if (at(0) == 'X') {
            add("S");
            current_ += 1;
        }
    }

    void skipDouble(char letter) { current_ += at(current_ + 1) == letter ? 2 : 1; }

    void step()
    {
        switch (at(current_)) {
        case 'A':
        case 'E':
        case 'I':
        case 'O':
        case 'U':
        case 'Y':
            if (current_ == 0) {
                add("A");
            }
            current_ += 1;
            break;
        case 'B':
            add("P");
            skipDouble('B');
            break;
        case 'C':
            encodeC();
            break;
        case 'D':
            encodeD();
            break;
        case 'F':
            skipDouble('F');
            add("F");
            break;
        case 'G':
            encodeG();
            break;
        case 'H':
            encodeH();
            break;
        case 'J':
            encodeJ();
            break;
        case 'K':
            skipDouble('K');
            add("K");
            break;
        case 'L':
            encodeL();
            break;
        case 'M':
            encodeM();
            break;
        case 'N':
            skipDouble('N');
            add("N");
            break;
        case 'P':
            encodeP();
            break;
        case 'Q':
            skipDouble('Q');
            add("K");
            break;
        case 'R':
            encodeR();
            break;
        case 'S':
            encodeS();
            break;
        case 'T':
            encodeT();
            break;
        case 'V':
            skipDouble('V');
            add("F");
            break;
        case 'W':
            encodeW();
            break;
        case 'X':
            encodeX();
            break;
        case 'Z':
            encodeZ();
            break;
        default:
            current_ += 1;
            break;
        }
    }

    void encodeC()
    {
        const int c = current_;
        // Various Germanic forms: 'bacher', 'macher'.
        if (c > 1 && !isVowel(c - 2) && stringAt(c - 1, { "ACH" }) && at(c + 2) != 'I'
            && (at(c + 2) != 'E' || stringAt(c - 2, { "BACHER", "MACHER" }))) {
            add("K");
            current_ += 2;
        } else if (c == 0 && stringAt(c, { "CAESAR" })) {
            add("S");
            current_ += 2;
        } else if (stringAt(c, { "CHIA" })) {
            add("K");
            current_ += 2;
        } else if (stringAt(c, { "CH" })) {
            encodeCH();
            current_ += 2;
        } else if (stringAt(c, { "CZ" }) && !stringAt(c - 2, { "WICZ" })) {
            add("S", "X");
            current_ += 2;
        } else if (stringAt(c + 1, { "CIA" })) {
            add("X");
            current_ += 3;
        } else if (stringAt(c, { "CC" }) && !(c == 1 && at(0) == 'M')) {
            encodeCC();
        } else if (stringAt(c, { "CK", "CG", "CQ" })) {
            add("K");
            current_ += 2;
        } else if (stringAt(c, { "CI", "CE", "CY" })) {
            if (stringAt(c, { "CIO", "CIE", "CIA" })) {
                add("S", "X");
            } else {
                add("S");
            }
            current_ += 2;
        } else {
            add("K");
            if (stringAt(c + 1, { " C", " Q", " G" })) {
                current_ += 3;
            } else if (stringAt(c + 1, { "C", "K", "Q" }) && !stringAt(c + 1, { "CE", "CI" })) {
                current_ += 2;
            } else {
                current_ += 1;
            }
        }
    }

    void encodeCH()
    {
        const int c = current_;
        if (c > 0 && stringAt(c, { "CHAE" })) {
            add("K", "X");
        } else if (c == 0
            && (stringAt(c + 1, { "HARAC", "HARIS" }) || stringAt(c + 1, { "HOR", "HYM", "HIA", "HEM" }))
            && !stringAt(0, { "CHORE" })) {
            // Greek roots: 'chemistry', 'chorus'.
            add("K");
        } else if (germanic() || stringAt(c - 2, { "ORCHES", "ARCHIT", "ORCHID" })
            || stringAt(c + 2, { "T", "S" })
            || ((stringAt(c - 1, { "A", "O", "U", "E" }) || c == 0)
                && stringAt(c + 2, { "L", "R", "N", "M", "B", "H", "F", "V", "W", " " }))) {
            add("K");
        } else if (c > 0) {
            if (stringAt(0, { "MC" })) {
                add("K");
            } else {
                add("X", "K");
            }
        } else {
            add("X");
        }
    }

    void encodeCC()
    {
        const int c = current_;
        // 'bellocchio' but not 'bacchus'.
        if (stringAt(c + 2, { "I", "E", "H" }) && !stringAt(c + 2, { "HU" })) {
            // 'accident', 'accede', 'succeed'.
            if ((c == 1 && at(c - 1) == 'A') || stringAt(c - 1, { "UCCEE", "UCCES" })) {
                add("KS");
            } else {
                add("X");
            }
            current_ += 3;
        } else {
            add("K");
            current_ += 2;
        }
    }

    void encodeD()
    {
        const int c = current_;
        if (stringAt(c, { "DG" })) {
            if (stringAt(c + 2, { "I", "E", "Y" })) {
                add("J");
                current_ += 3;
            } else {
                add("TK");
                current_ += 2;
            }
        } else if (stringAt(c, { "DT", "DD" })) {
            add("T");
            current_ += 2;
        } else {
            add("T");
            current_ += 1;
        }
    }

    void encodeG()
    {
        const int c = current_;
        if (at(c + 1) == 'H') {
            encodeGH();
        } else if (at(c + 1) == 'N') {
            if (c == 1 && isVowel(0) && !slavoGermanic_) {
                add("KN", "N");
            } else if (!stringAt(c + 2, { "EY" }) && at(c + 1) != 'Y' && !slavoGermanic_) {
                add("N", "KN");
            } else {
                add("KN");
            }
            current_ += 2;
        } else if (stringAt(c + 1, { "LI" }) && !slavoGermanic_) {
            add("KL", "L");
            current_ += 2;
        } else if (c == 0
            && (at(c + 1) == 'Y'
                || stringAt(c + 1, { "ES", "EP", "EB", "EL", "EY", "IB", "IL", "IN", "IE", "EI", "ER" }))) {
            add("K", "J");
            current_ += 2;
        } else if ((stringAt(c + 1, { "ER" }) || at(c + 1) == 'Y')
            && !stringAt(0, { "DANGER", "RANGER", "MANGER" }) && !stringAt(c - 1, { "E", "I" })
            && !stringAt(c - 1, { "RGY", "OGY" })) {
            add("K", "J");
            current_ += 2;
        } else if (stringAt(c + 1, { "E", "I", "Y" }) || stringAt(c - 1, { "AGGI", "OGGI" })) {
            if (germanic() || stringAt(c + 1, { "ET" })) {
                add("K");
            } else if (stringAt(c + 1, { "IER " })) {
                add("J");
            } else {
                add("J", "K");
            }
            current_ += 2;
        } else {
            skipDouble('G');
            add("K");
        }
    }

    void encodeGH()
    {
        const int c = current_;
        if (c > 0 && !isVowel(c - 1)) {
            add("K");
        } else if (c == 0) {
            // 'ghislane', 'ghiradelli'.
            add(at(c + 2) == 'I' ? "J" : "K");
        } else if ((c > 1 && stringAt(c - 2, { "B", "H", "D" }))
            || (c > 2 && stringAt(c - 3, { "B", "H", "D" })) || (c > 3 && stringAt(c - 4, { "B", "H" }))) {
            // Parker's rule: 'hugh', 'bough', 'broughton'.
        } else if (c > 2 && at(c - 1) == 'U' && stringAt(c - 3, { "C", "G", "L", "R", "T" })) {
            // 'laugh', 'McLaughlin', 'cough', 'gough', 'rough', 'tough'.
            add("F");
        } else if (c > 0 && at(c - 1) != 'I') {
            add("K");
        }
        current_ += 2;
    }

    void encodeH()
    {
        const int c = current_;
        // Kept only when first or after a vowel, and before a vowel.
        if ((c == 0 || isVowel(c - 1)) && isVowel(c + 1)) {
            add("H");
            current_ += 2;
        } else {
            current_ += 1;
        }
    }

    void encodeJ()
    {
        const int c = current_;
        if (stringAt(c, { "JOSE" }) || stringAt(0, { "SAN " })) {
            if ((c == 0 && at(c + 4) == ' ') || stringAt(0, { "SAN " })) {
                add("H");
            } else {
                add("J", "H");
            }
            current_ += 1;
            return;
        }
        if (c == 0) {
            add("J", "A");
        } else if (isVowel(c - 1) && !slavoGermanic_ && (at(c + 1) == 'A' || at(c + 1) == 'O')) {
            add("J", "H");
        } else if (c == last_) {
            add("J", " ");
        } else if (!stringAt(c + 1, { "L", "T", "K", "S", "N", "M", "B", "Z" })
            && !stringAt(c - 1, { "S", "K", "L" })) {
            add("J");
        }
        skipDouble('J');
    }

    void encodeL()
    {
        const int c = current_;
        if (at(c + 1) != 'L') {
            current_ += 1;
            add("L");
            return;
        }
        // Spanish: 'cabrillo', 'gallegos'.
        if ((c == length_ - 3 && stringAt(c - 1, { "ILLO", "ILLA", "ALLE" }))
            || ((stringAt(last_ - 1, { "AS", "OS" }) || stringAt(last_, { "A", "O" }))
                && stringAt(c - 1, { "ALLE" }))) {
            add("L", " ");
        } else {
            add("L");
        }
        current_ += 2;
    }

    void encodeM()
    {
        const int c = current_;
        // 'dumb', 'thumb'.
        if ((stringAt(c - 1, { "UMB" }) && (c + 1 == last_ || stringAt(c + 2, { "ER" })))
            || at(c + 1) == 'M') {
            current_ += 2;
        } else {
            current_ += 1;
        }
        add("M");
    }

    void encodeP()
    {
        const int c = current_;
        if (at(c + 1) == 'H') {
            add("F");
            current_ += 2;
            return;
        }
        // 'campbell', 'raspberry'.
        current_ += stringAt(c + 1, { "P", "B" }) ? 2 : 1;
        add("P");
    }

    void encodeR()
    {
        const int c = current_;
        // French 'rogier', but not 'hochmeier'.
        if (c == last_ && !slavoGermanic_ && stringAt(c - 2, { "IE" }) && !stringAt(c - 4, { "ME", "MA" })) {
            add("", "R");
        } else {
            add("R");
        }
        skipDouble('R');
    }

    void encodeS()
    {
        const int c = current_;
        if (stringAt(c - 1, { "ISL", "YSL" })) {
            // 'island', 'isle', 'carlisle'.
            current_ += 1;
        } else if (c == 0 && stringAt(c, { "SUGAR" })) {
            add("X", "S");
            current_ += 1;
        } else if (stringAt(c, { "SH" })) {
            add(stringAt(c + 1, { "HEIM", "HOEK", "HOLM", "HOLZ" }) ? "S" : "X");
            current_ += 2;
        } else if (stringAt(c, { "SIO", "SIA" }) || stringAt(c, { "SIAN" })) {
            // Italian and Armenian.
            if (slavoGermanic_) {
                add("S");
            } else {
                add("S", "X");
            }
            current_ += 3;
        } else if ((c == 0 && stringAt(c + 1, { "M", "N", "L", "W" })) || stringAt(c + 1, { "Z" })) {
            // 'smith' matches 'schmidt', 'snider' matches 'schneider'.
            add("S", "X");
            current_ += stringAt(c + 1, { "Z" }) ? 2 : 1;
        } else if (stringAt(c, { "SC" })) {
            encodeSC();
        } else {
            // French 'resnais', 'artois'.
            if (c == last_ && stringAt(c - 2, { "AI", "OI" })) {
                add("", "S");
            } else {
                add("S");
            }
            current_ += stringAt(c + 1, { "S", "Z" }) ? 2 : 1;
        }
    }

    void encodeSC()
    {
        const int c = current_;
        if (at(c + 2) == 'H') {
            // Schlesinger's rule; Dutch origin: 'school', 'schooner'.
            if (stringAt(c + 3, { "OO", "ER", "EN", "UY", "ED", "EM" })) {
                if (stringAt(c + 3, { "ER", "EN" })) {
                    add("X", "SK");
                } else {
                    add("SK");
                }
            } else if (c == 0 && !isVowel(3) && at(3) != 'W') {
                add("X", "S");
            } else {
                add("X");
            }
        } else if (stringAt(c + 2, { "I", "E", "Y" })) {
            add("S");
        } else {
            add("SK");
        }
        current_ += 3;
    }

    void encodeT()
    {
        const int c = current_;
        if (stringAt(c, { "TION" }) || stringAt(c, { "TIA", "TCH" })) {
            add("X");
            current_ += 3;
        } else if (stringAt(c, { "TH" }) || stringAt(c, { "TTH" })) {
            // 'thomas', 'thames', or Germanic.
            if (stringAt(c + 2, { "OM", "AM" }) || germanic()) {
                add("T");
            } else {
                add("0", "T");
            }
            current_ += 2;
        } else {
            current_ += stringAt(c + 1, { "T", "D" }) ? 2 : 1;
            add("T");
        }
    }

    void encodeW()
    {
        const int c = current_;
        if (stringAt(c, { "WR" })) {
            add("R");
            current_ += 2;
            return;
        }
        if (c == 0 && (isVowel(c + 1) || stringAt(c, { "WH" }))) {
            // 'Wasserman' matches 'Vasserman'.
            if (isVowel(c + 1)) {
                add("A", "F");
            } else {
                add("A");
            }
        }
        // 'Arnow' matches 'Arnoff'.
        if ((c == last_ && isVowel(c - 1)) || stringAt(c - 1, { "EWSKI", "EWSKY", "OWSKI", "OWSKY" })
            || stringAt(0, { "SCH" })) {
            add("", "F");
            current_ += 1;
        } else if (stringAt(c, { "WICZ", "WITZ" })) {
            // Polish 'filipowicz'.
            add("TS", "FX");
            current_ += 4;
        } else {
            current_ += 1;
        }
    }

    void encodeX()
    {
        const int c = current_;
        // French 'breaux'.
        if (!(c == last_ && (stringAt(c - 3, { "IAU", "EAU" }) || stringAt(c - 2, { "AU", "OU" })))) {
            add("KS");
        }
        current_ += stringAt(c + 1, { "C", "X" }) ? 2 : 1;
    }

    void encodeZ()
    {
        const int c = current_;
        if (at(c + 1) == 'H') {
            // Chinese pinyin 'zhao'.
            add("J");
            current_ += 2;
            return;
        }
        if (stringAt(c + 1, { "ZO", "ZI", "ZA" }) || (slavoGermanic_ && c > 0 && at(c - 1) != 'T')) {
            add("S", "TS");
        } else {
            add("S");
        }
        skipDouble('Z');
    }

    const std::string word_;
    const int length_;
    const int last_;
    const int maxLength_;
    const bool slavoGermanic_;
    int current_ = 0;
    std::string primary_;
    std::string alternate_;
};

} // namespace

Codes encode(const icu::UnicodeString& text, int maxLength)
{
    const std::string letters = foldedLetters(text);
    if (letters.empty() || maxLength <= 0) {
        return {};
    }
    return Encoder(letters, maxLength).run();
}

Codes encode(std::string_view text, int maxLength)
{
    return encode(unicode::fromUtf8(text), maxLength);
}

} // namespace wordmere::DoubleMetaphone
