#pragma once

#include <string>
#include <string_view>

// Numbers on the wire are always written and read with a point, whatever the C locale says.
namespace com {

// value with three decimals, as "%.3f" in the C locale.
std::string fixed3(double value);

// As C's atoi in the C locale: leading blanks, a sign, then digits up to the first other
// character; 0 when there are none. Out-of-range values are clamped.
int c_atoi(std::string_view text);

// As C's atof in the C locale: leading blanks, then the longest decimal number; 0 when none.
double c_atof(std::string_view text);

} // namespace com
