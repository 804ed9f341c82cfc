// One libFuzzer program per kind of input; HALLPASS_FUZZ_TARGET names which (see fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hp::fuzz::HALLPASS_FUZZ_TARGET(data, size);
    return 0;
}
