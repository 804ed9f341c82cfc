// The countdown text: minutes with no leading zero, seconds as two digits ("{0:0}:{1:00}").
#pragma once

#include <string>

namespace hp {

// 300 -> "5:00", 65.4 -> "1:05", 0.5 -> "0:00". Minutes are floor(t / 60); seconds are t truncated
// toward zero, modulo 60.
std::string formatMinutesSeconds(float seconds);

}  // namespace hp
