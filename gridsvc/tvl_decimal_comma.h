// gridsvc/tvl_decimal_comma.h: number fields that take the decimal comma. The program writes
// numbers with "." whatever the desktop's language; a field that refused the comma would drop the
// key a Russian keyboard gives for the decimal separator and put the old value back.
#pragma once

#include <QString>

class QAbstractSpinBox;

namespace tvl {

/// The text with the decimal-separator keys of the number fields turned into ".": the comma and,
/// for a Russian layout, the letters "б" and "ю" (the keys of "," and "." there).
QString DecimalCommaToPoint(const QString& text);

/// Makes a spin box take "," (and the Russian layout's keys of "," and ".") as the decimal point,
/// typed or pasted; the box keeps its own number format. The box owns what is installed.
void AcceptDecimalComma(QAbstractSpinBox* box);

}  // namespace tvl
