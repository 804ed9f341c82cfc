// The pixel tests' main: `--gl=es` (or `--gl=core`) picks the context kind for every test, as
// HALLPASS_GL does; ctest runs the program once with each (render.* and render.gles.*).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gl=", 5) == 0) setenv("HALLPASS_GL", argv[i] + 5, 1);
    return RUN_ALL_TESTS();
}
