// What `hallpass --help` prints: the command line, every flag, the controls and the data folder.
#pragma once

#include <string>

namespace hp {

std::string helpText();

}  // namespace hp
