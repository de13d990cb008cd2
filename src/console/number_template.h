// Numbers written through "#" and "." templates: literal characters before the first '#' are kept,
// the number is right-aligned in the positions of the '#' (and '.') with as many decimals as there
// are '#' after the '.', rounded half away from zero. A value too wide for its template is written
// in full with "%" in front ("%123456.500").
#pragma once

#include <string>
#include <string_view>

namespace console {

std::string format_template(std::string_view tmpl, double value);

}  // namespace console
