# Tests build with ASan and UBSan; any report ends the process and fails the test.
if(ULM_SANITIZE)
    set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${_san})
    add_link_options(${_san})
endif()
if(ULM_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# A separate build for the thread tests of the printer command layer; ThreadSanitizer cannot
# be combined with AddressSanitizer.
option(ULM_TSAN "Build with ThreadSanitizer" OFF)
if(ULM_TSAN)
    if(ULM_SANITIZE OR ULM_FUZZ)
        message(FATAL_ERROR "ULM_TSAN cannot be combined with ULM_SANITIZE or ULM_FUZZ")
    endif()
    set(_tsan -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${_tsan})
    add_link_options(${_tsan})
endif()
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
