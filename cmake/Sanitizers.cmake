# Sanitizer builds apply to everything, JUCE included, so that the checked code and its callers agree.
if (VELTRANE_SANITIZE STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options (-fsanitize=address,undefined)
elseif (VELTRANE_SANITIZE STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (NOT VELTRANE_SANITIZE STREQUAL "")
    message (FATAL_ERROR "VELTRANE_SANITIZE must be empty, 'address' or 'thread'")
endif()

# Fuzzing builds instrument everything for coverage; the fuzz targets link libFuzzer's main.
if (VELTRANE_FUZZ)
    if (NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message (FATAL_ERROR "VELTRANE_FUZZ needs clang (libFuzzer)")
    endif()
    add_compile_options (-fsanitize=fuzzer-no-link)
endif()
