// servicebase/tvl_format.h: the formatting rules the program's texts and files rely on: the format
// strings of its messages ("%s", "%d", "%.5d", "%8.3f" ...) and picture formats ("0.00", "#"),
// always with "." as the decimal separator, whatever the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tvl {

/// One argument of a format string: an integer, a real or a text (UTF-8 or code-page bytes).
using FormatArg = std::variant<long long, double, std::string>;
using FormatArgs = std::vector<FormatArg>;

struct FormatResult {
    bool ok = true;    ///< false: an argument is missing or of a kind its placeholder refuses
    std::string text;  ///< the formatted text; when !ok, what was formatted before the fault
};

/// Formats like Pascal's Format: placeholders "%" [index ":"] ["-"] [width] ["." precision] type,
/// width and precision may be "*" (taken from the arguments), "%%" is a percent sign.
/// Types: d (integer; precision = least digits), u, x (upper-case hex), s (text; precision = most
/// characters), f, e, g, n (reals; f/n precision = decimals, default 2; e/g = significant digits,
/// default 15), m (money as "1,234.50$"). An integer argument is refused by f/e/g/n/m and a real
/// by d/u/x, as Pascal does. Widths and precisions count bytes.
FormatResult pascalFormat(std::string_view fmt, const FormatArgs& args);

/// The value with exactly `decimals` digits after "." (none and no point for 0), rounded half away
/// from zero on its 15 significant decimal digits (so 2.675 gives 2.68 and 0.125 gives 0.13, as an
/// engineer reads them). A result that rounds to zero carries no sign. NaN and infinities give
/// "NAN", "INF" and "-INF".
std::string formatFixed(double value, int decimals);

/// Pascal's FormatFloat with a picture: "0" a digit always shown, "#" a digit shown when
/// significant, "." the decimal point, "," thousands grouping (anywhere before the point),
/// "E+00"/"E-00" an exponent, text in quotes or any other character copied; up to three sections
/// separated by ";" for positive, negative (shown without its own minus) and zero values.
/// An empty picture gives the shortest text with 15 significant digits.
std::string FormatFloat(std::string_view picture, double value);

/// The shortest text of the value with at most 15 significant digits ("2.5", "0.1", "1E20"),
/// as Pascal's FloatToStr gives it.
std::string FloatToStrGeneral(double value, int significant = 15);

}  // namespace tvl
