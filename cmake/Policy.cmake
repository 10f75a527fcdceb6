# SPDX-License-Identifier: GPL-3.0-or-later
# One interface target carries the language level, warnings and Qt strictness; every target links it.
add_library(g305_policy INTERFACE)
target_compile_features(g305_policy INTERFACE cxx_std_20)
target_compile_options(g305_policy INTERFACE
    -Wall -Wextra -Wpedantic
    $<$<BOOL:${G305_WERROR}>:-Werror>)
target_compile_definitions(g305_policy INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    # Qt 6.4 ignores this one; scripts/check-connects holds the rule there.
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_FOREACH
    QT_NO_KEYWORDS)

set(G305_SANITIZE "" CACHE STRING "Sanitizers to build with, for example address;undefined")
if(G305_SANITIZE)
    list(JOIN G305_SANITIZE "," _g305_sanitizers)
    target_compile_options(g305_policy INTERFACE -fsanitize=${_g305_sanitizers} -fno-omit-frame-pointer)
    target_link_options(g305_policy INTERFACE -fsanitize=${_g305_sanitizers})
endif()
