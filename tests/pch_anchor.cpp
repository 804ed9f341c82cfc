// Nothing to compile: hp_test_pch exists to build the test programs' shared precompiled header.
