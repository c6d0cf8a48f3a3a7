// servicebase/tvl_format.cpp: Pascal-style formatting with decimal rounding and "." always.
#include "servicebase/tvl_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tvl {

namespace {

/// A finite real as its 15 significant decimal digits: value = d1.d2d3... x 10^exp10.
struct Decimal {
    // Taken from the sign bit, so it is also true for -0.0; the digits themselves are unsigned.
    bool negative = false;
    std::string digits;  // 15 digits, first non-zero unless the value is 0
    // Power of ten of the first digit: 1234.5 has digits starting 12345 and exp10 3.
    int exp10 = 0;
};

// Lets to_chars round the binary value to `significant` decimal digits and takes its text apart.
// The value must be finite, since "inf" and "nan" have no exponent to find; callers test that
// first. At 15 digits 2.675, stored slightly below that, reads as exactly 2.675, so later rounding
// to 2 places gives 2.68.
Decimal toDecimal(double v, int significant = 15)
{
    Decimal d;
    d.negative = std::signbit(v);
    // Zero becomes the single digit "0", which the callers compare against to recognise it.
    if (v == 0) {
        d.digits = "0";
        return d;
    }
    char buf[64];
    // The precision counts digits after the point, hence one less than the significant digits
    // wanted.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, significant - 1);
    const std::string_view s(buf, std::size_t(r.ptr - buf));
    const auto e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    int ex = 0;
    std::string_view es = s.substr(e + 1);
    // from_chars rejects a leading plus but accepts a minus: "+03" must become "03", while "-05"
    // can stay.
    if (!es.empty() && es.front() == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), ex);
    d.exp10 = ex;
    return d;
}

/// Adds one unit in the last place of a digit string; returns true on a carry out of it.
bool incrementDigits(std::string& s)
{
    // Goes from the right, turning each 9 into 0 until a digit can take the carry: "1299" becomes
    // "1300". "999" becomes "000" and returns true, and the caller then puts a 1 in front.
    for (std::size_t i = s.size(); i > 0; --i) {
        if (s[i - 1] == '9') {
            s[i - 1] = '0';
        } else {
            ++s[i - 1];
            return false;
        }
    }
    return true;
}

// A rounded number as text, with the sign kept apart so that callers can group or pad the digits
// first.
struct Fixed {
    bool negative = false;
    std::string intPart;   // at least "0"
    std::string fracPart;  // exactly `decimals` digits
};

// Splits the digits of toDecimal at the decimal point, rounds half away from zero in decimal and
// pads to exactly `decimals` places. A negative count is treated as 0.
Fixed toFixed(double v, int decimals)
{
    if (decimals < 0) decimals = 0;
    const Decimal d = toDecimal(v);
    Fixed f;
    f.negative = d.negative;
    std::string ip, fp;
    if (d.digits == "0") {
        ip = "0";
    } else if (d.exp10 >= 0) {
        // Number of integer digits: for 1234.5, exp10 is 3 and n is 4, so ip is "1234" and fp
        // starts with 5.
        const std::size_t n = std::size_t(d.exp10) + 1;
        ip = d.digits.substr(0, std::min(n, d.digits.size()));
        // Beyond the significant digits kept, the integer part is filled with zeros, so 1e20
        // prints as 1 and twenty zeros.
        if (ip.size() < n) ip.append(n - ip.size(), '0');
        if (n < d.digits.size()) fp = d.digits.substr(n);
    } else {
        ip = "0";
        // Puts back the zeros between the point and the first digit: 0.05 has exp10 -2, which
        // gives one zero and then the 5.
        fp = std::string(std::size_t(-d.exp10 - 1), '0') + d.digits;
    }
    if (fp.size() > std::size_t(decimals)) {
        // The first dropped digit alone decides, because the digits are already decimal.
        const bool up = fp[std::size_t(decimals)] >= '5';
        fp.resize(std::size_t(decimals));
        if (up) {
            // Both parts are rounded as one string so that a carry can cross the point. For 9.996
            // at 2 places, "999" becomes "000", then "1000", and splits into "10" and "00".
            std::string all = ip + fp;
            if (incrementDigits(all)) all.insert(all.begin(), '1');
            // fp keeps its length through the carry, so an added leading digit lands in the
            // integer part.
            ip = all.substr(0, all.size() - fp.size());
            fp = all.substr(all.size() - fp.size());
        }
    }
    // Must follow the cut above: only then is fp no longer than `decimals` and the subtraction
    // cannot wrap.
    fp.append(std::size_t(decimals) - fp.size(), '0');
    const auto nz = ip.find_first_not_of('0');
    ip = (nz == std::string::npos) ? "0" : ip.substr(nz);
    f.intPart = ip;
    f.fracPart = fp;
    // A result that rounds to zero loses its sign: -0.004 at 2 places prints 0.00, not -0.00.
    if (ip == "0" && fp.find_first_not_of('0') == std::string::npos) f.negative = false;
    return f;
}

// Expects digits without a sign. A comma follows a digit when the number of digits left is a
// non-zero multiple of three: "1234567" gives "1,234,567".
std::string groupThousands(const std::string& intPart)
{
    std::string out;
    const std::size_t n = intPart.size();
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(intPart[i]);
        const std::size_t left = n - i - 1;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

std::string nonFinite(double v)
{
    // NaN is tested first, because it fails the comparison below and would come out as "INF".
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

/// Scientific text with `significant` digits and an exponent of at least `expDigits` digits.
std::string scientific(double v, int significant, int expDigits, bool expPlus)
{
    // Brings the count into 1..17, so there is at least one digit to print.
    if (significant < 1) significant = 1;
    if (significant > 17) significant = 17;
    const Decimal d = toDecimal(v, significant);
    std::string out = d.negative ? "-" : "";
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
        out.push_back('.');
        out += d.digits.substr(1);
    }
    out.push_back('E');
    int e = d.digits == "0" ? 0 : d.exp10;
    out.push_back(e < 0 ? '-' : '+');
    if (!expPlus && e >= 0) out.pop_back();
    // The exponent's sign is already written, so only its magnitude is padded: 1500 with 3 digits
    // and expDigits 3 gives "1.50E+003".
    std::string es = std::to_string(std::abs(e));
    if (int(es.size()) < expDigits) es.insert(0, std::size_t(expDigits) - es.size(), '0');
    return out + es;
}

}  // namespace

// formatFixed(2.5, 0) gives "3": with no decimals the point is left out as well.
std::string formatFixed(double value, int decimals)
{
    if (!std::isfinite(value)) return nonFinite(value);
    const Fixed f = toFixed(value, decimals);
    std::string out = f.negative ? "-" : "";
    out += f.intPart;
    if (!f.fracPart.empty()) out += "." + f.fracPart;
    return out;
}

// Prints up to `significant` digits without trailing zeros, in plain or exponent form depending on
// size.
std::string FloatToStrGeneral(double value, int significant)
{
    if (!std::isfinite(value)) return nonFinite(value);
    // Also catches -0.0, which therefore prints without a minus.
    if (value == 0) return "0";
    Decimal d = toDecimal(value, significant);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    std::string out = d.negative ? "-" : "";
    const int e = d.exp10;
    // Plain form covers exponents from -5 up to significant - 1. With 15 digits, 0.00001 stays
    // plain, while 0.000001 gives "1E-6" and 1e15 gives "1E15".
    if (e >= -5 && e < significant) {
        if (e >= 0) {
            std::string ip = d.digits.substr(0, std::min(d.digits.size(), std::size_t(e) + 1));
            // Restores integer zeros lost when trailing zeros were stripped: 1200 is held as "12"
            // with e = 3 and needs two zeros back.
            ip.append(std::size_t(e) + 1 - ip.size(), '0');
            out += ip;
            if (d.digits.size() > std::size_t(e) + 1) out += "." + d.digits.substr(std::size_t(e) + 1);
        } else {
            out += "0." + std::string(std::size_t(-e - 1), '0') + d.digits;
        }
        return out;
    }
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    out += "E" + std::to_string(e);
    return out;
}

// Picks a section of the picture by the sign of the value, reads its placeholders into counters
// and literals, then renders the number through toDecimal for an exponent picture or toFixed
// otherwise.
std::string FormatFloat(std::string_view picture, double value)
{
    if (!std::isfinite(value)) return nonFinite(value);
    if (picture.empty()) return FloatToStrGeneral(value);

    // Split into sections at ";" outside quotes.
    std::vector<std::string_view> sections;
    {
        std::size_t start = 0;
        // Holds the quote character that opened the literal, so the other kind of quote can stand
        // inside it.
        char quote = 0;
        for (std::size_t i = 0; i < picture.size(); ++i) {
            const char c = picture[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == ';') {
                sections.push_back(picture.substr(start, i - start));
                start = i + 1;
            }
        }
        // Runs even without a semicolon, so sections[0] exists.
        sections.push_back(picture.substr(start));
    }
    std::string_view sec = sections[0];
    bool addMinus = value < 0;
    // A negative section writes its own sign: "0.0;(0.0)" turns -2.5 into "(2.5)". When that
    // section is empty, the first one is used with a minus.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
        sec = sections[1];
        addMinus = false;
    }

    // Analyse the section: literals before and after the number, placeholders, exponent.
    std::string prefix, suffix;
    // intZeros counts integer places from the leftmost '0' to the point, so "#,##0" has 1.
    // fracZeros is the position of the last '0' after the point: "0.0#0#" has 4 places, of which 3
    // are always printed.
    int intZeros = 0, intPlaces = 0, fracZeros = 0, fracPlaces = 0;
    bool seenDigit = false, seenPoint = false, thousands = false, doneNumber = false;
    bool hasExp = false, expPlus = false;
    int expDigits = 0;
    for (std::size_t i = 0; i < sec.size(); ++i) {
        const char c = sec[i];
        // Literals go to the prefix until the first placeholder or point, afterwards to the
        // suffix.
        std::string& lit = (seenDigit || seenPoint) ? suffix : prefix;
        if (c == '"' || c == '\'') {
            const auto j = sec.find(c, i + 1);
            // An unclosed quote runs to the end of the section.
            const std::size_t end = j == std::string_view::npos ? sec.size() : j;
            lit += std::string(sec.substr(i + 1, end - i - 1));
            i = end;
            continue;
        }
        if (!doneNumber && (c == '0' || c == '#')) {
            seenDigit = true;
            if (!suffix.empty()) doneNumber = true;
            if (seenPoint) {
                ++fracPlaces;
                if (c == '0') fracZeros = fracPlaces;
            } else {
                ++intPlaces;
                if (c == '0' || intZeros > 0) ++intZeros;
            }
            continue;
        }
        if (!doneNumber && c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        // A comma before the point switches grouping on for the whole integer part; its position
        // does not matter.
        if (!doneNumber && c == ',' && !seenPoint) {
            thousands = true;
            continue;
        }
        // E starts an exponent only after a placeholder and directly before a sign; otherwise it
        // is ordinary text.
        if (!doneNumber && (c == 'E' || c == 'e') && seenDigit && i + 1 < sec.size() &&
            (sec[i + 1] == '+' || sec[i + 1] == '-')) {
            hasExp = true;
            expPlus = sec[i + 1] == '+';
            std::size_t j = i + 2;
            while (j < sec.size() && (sec[j] == '0' || sec[j] == '#')) {
                ++expDigits;
                ++j;
            }
            // Stops on the last character used, because the loop itself advances i.
            i = j - 1;
            doneNumber = true;
            continue;
        }
        if (seenDigit || seenPoint) doneNumber = true;
        lit.push_back(c);
    }
    // A section of literals alone gives its text without a number: -1 with the picture 0.0;"none"
    // prints none.
    if (!seenDigit && !seenPoint) return prefix + suffix;

    // Zero section: used when the value is zero (before rounding, as Pascal does).
    if (value == 0 && sections.size() >= 3 && !sections[2].empty()) return FormatFloat(sections[2], 0.0);

    std::string number;
    if (hasExp) {
        // The integer placeholders set how many digits stand before the point, and the exponent
        // shrinks to match. For "00.0E+0", 1234.5 keeps the digits 123 and exponent 3 - 1 = 2,
        // giving "12.3E+2".
        const int lead = std::max(1, intPlaces);
        const Decimal d = toDecimal(value, std::min(17, std::max(1, lead + fracPlaces)));
        std::string digits = d.digits;
        int e = d.digits == "0" ? 0 : d.exp10 - (lead - 1);
        std::string ip = digits.substr(0, std::size_t(lead));
        std::string fp = digits.size() > std::size_t(lead) ? digits.substr(std::size_t(lead)) : "";
        while (int(fp.size()) > fracZeros && !fp.empty() && fp.back() == '0') fp.pop_back();
        number = ip + (fp.empty() ? "" : "." + fp) + "E";
        if (e < 0)
            number += "-";
        else if (expPlus)
            number += "+";
        std::string es = std::to_string(std::abs(e));
        if (int(es.size()) < expDigits) es.insert(0, std::size_t(expDigits) - es.size(), '0');
        number += es;
        if (d.negative && addMinus) number.insert(0, "-");
        return prefix + number + suffix;
    }

    Fixed f = toFixed(value, fracPlaces);
    std::string fp = f.fracPart;
    while (int(fp.size()) > fracZeros && fp.back() == '0') fp.pop_back();
    std::string ip = f.intPart;
    // Without a required integer zero, a lone 0 is dropped: "#.##" prints 0.5 as ".5", and "#"
    // prints 0 as empty text.
    if (ip == "0" && intZeros == 0) ip.clear();
    if (int(ip.size()) < intZeros) ip.insert(0, std::size_t(intZeros) - ip.size(), '0');
    // Grouped after padding, so filled-in zeros get commas too: "0,000" prints 7 as "0,007".
    if (thousands) ip = groupThousands(ip);
    number = ip;
    if (!fp.empty()) number += "." + fp;
    const bool isZero = !f.negative;  // toFixed drops the sign of a result that rounds to zero
    // The sign goes on last, where grouping and padding cannot disturb it; -0.001 under "0.00"
    // gets none.
    if (addMinus && !isZero) number.insert(0, "-");
    return prefix + number + suffix;
}

// Copies plain text and replaces each directive with the next argument, converted, then padded.
// The first malformed directive, missing argument or wrong argument type ends the whole call with
// ok false.
FormatResult pascalFormat(std::string_view fmt, const FormatArgs& args)
{
    FormatResult res;
    std::size_t next = 0;  // index of the next argument
    // The returned text holds what was built before the failure, so callers must test ok before
    // using it.
    auto fail = [&res]() {
        res.ok = false;
        return res;
    };
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        const char c = fmt[i];
        if (c != '%') {
            res.text.push_back(c);
            continue;
        }
        if (++i >= fmt.size()) return fail();
        if (fmt[i] == '%') {
            res.text.push_back('%');
            continue;
        }
        // [index:] [-] [width] [.precision] type
        auto readNumber = [&](int& out) -> bool {
            if (fmt[i] == '*') {
                // A star takes its number from the argument list, ahead of the value itself: "%*d"
                // with 5 and 42 pads 42 to five characters.
                if (next >= args.size() || !std::holds_alternative<long long>(args[next])) return false;
                out = int(std::get<long long>(args[next++]));
                ++i;
                return true;
            }
            std::size_t j = i;
            while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
            // Without digits `out` keeps its preset: -1 for a missing width, 0 for a precision
            // given as a bare point.
            if (j == i) return true;
            std::from_chars(fmt.data() + i, fmt.data() + j, out);
            i = j;
            return true;
        };
        int first = -1;
        {
            // Looks ahead without moving i, because digits with no colon after them are the width.
            std::size_t j = i;
            while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
            if (j < fmt.size() && fmt[j] == ':') {
                int idx = 0;
                std::from_chars(fmt.data() + i, fmt.data() + j, idx);
                first = idx;
                i = j + 1;
            } else if (i < fmt.size() && fmt[i] == ':') {
                first = 0;
                ++i;
            }
        }
        // An index also moves the position for later directives: "%1:s %0:s %s" with a and b gives
        // "b a b".
        if (first >= 0) next = std::size_t(first);
        if (i >= fmt.size()) return fail();
        bool left = false;
        if (fmt[i] == '-') {
            left = true;
            if (++i >= fmt.size()) return fail();
        }
        int width = -1, prec = -1;
        if (!readNumber(width) || i >= fmt.size()) return fail();
        if (fmt[i] == '.') {
            ++i;
            prec = 0;
            if (i >= fmt.size() || !readNumber(prec) || i >= fmt.size()) return fail();
        }
        const char type = char(fmt[i] >= 'A' && fmt[i] <= 'Z' ? fmt[i] - 'A' + 'a' : fmt[i]);
        // Checked after the index and stars have moved `next`, so it covers an index past the end
        // as well.
        if (next >= args.size()) return fail();
        const FormatArg& a = args[next++];
        std::string piece;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            if (!std::holds_alternative<long long>(a)) return fail();
            long long v = std::get<long long>(a);
            bool neg = false;
            unsigned long long mag;
            if (type == 'd') {
                neg = v < 0;
                // Negated as unsigned, so the smallest 64-bit value does not overflow.
                mag = neg ? 0ULL - (unsigned long long)v : (unsigned long long)v;
            } else if (type == 'u') {
                mag = (unsigned long long)(std::uint32_t)v;
                if (v > 0xFFFFFFFFLL || v < 0) mag = (unsigned long long)v;
            } else {
                mag = (unsigned long long)v;
            }
            char buf[32];
            const auto r = std::to_chars(buf, buf + sizeof buf, mag, type == 'x' ? 16 : 10);
            std::string digits(buf, r.ptr);
            if (type == 'x')
                for (char& ch : digits)
                    if (ch >= 'a' && ch <= 'f') ch = char(ch - 'a' + 'A');
            // For integers the precision is a minimum digit count, filled before the sign is
            // added: "%.3d" with -7 gives "-007".
            if (prec > 0 && int(digits.size()) < prec) digits.insert(0, std::size_t(prec) - digits.size(), '0');
            piece = (neg ? "-" : "") + digits;
            break;
        }
        case 's': {
            if (!std::holds_alternative<std::string>(a)) return fail();
            piece = std::get<std::string>(a);
            // For strings the precision is a maximum: "%.3s" cuts "abcdef" to "abc".
            if (prec >= 0 && int(piece.size()) > prec) piece.resize(std::size_t(prec));
            break;
        }
        case 'f':
        case 'n':
        case 'm':
        case 'e':
        case 'g': {
            // Nothing is converted between argument types, so an integer passed to a real
            // directive fails the call.
            if (!std::holds_alternative<double>(a)) return fail();
            const double v = std::get<double>(a);
            // Infinity and NaN ignore the precision but are still padded to the width.
            if (!std::isfinite(v)) {
                piece = nonFinite(v);
            } else if (type == 'f') {
                piece = formatFixed(v, prec < 0 ? 2 : prec);
            } else if (type == 'n' || type == 'm') {
                // Two decimals unless a precision is given: "%n" prints 1234567.891 as
                // "1,234,567.89".
                const Fixed f = toFixed(v, prec < 0 ? 2 : prec);
                piece =
                    (f.negative ? "-" : "") + groupThousands(f.intPart) + (f.fracPart.empty() ? "" : "." + f.fracPart);
                if (type == 'm') piece += "$";
            } else if (type == 'e') {
                // Here the precision counts all mantissa digits, not decimals: "%.3e" prints 1500
                // as "1.50E+003".
                piece = scientific(v, prec < 0 ? 15 : prec, 3, true);
            } else {
                piece = FloatToStrGeneral(v, prec <= 0 ? 15 : std::min(prec, 17));
            }
            break;
        }
        default: return fail();
        }
        // Width only pads and never cuts; a missing, zero or negative width does nothing. "%-5s"
        // puts three spaces after "ab", and "%5s" puts them before it.
        if (width > 0 && int(piece.size()) < width) {
            const std::string pad(std::size_t(width) - piece.size(), ' ');
            piece = left ? piece + pad : pad + piece;
        }
        res.text += piece;
    }
    return res;
}

}  // namespace tvl
