// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

// fontconfig reads its configuration and its font caches the first time a font is looked up,
// several milliseconds of work that need nothing from Qt. Made before the application object,
// this does that work on a thread of its own while the application object connects to the
// display; wait() returns once it is done, and must be called before the first font is used.
class FontconfigStart
{
public:
    FontconfigStart();
    ~FontconfigStart();
    FontconfigStart(const FontconfigStart &) = delete;
    FontconfigStart &operator=(const FontconfigStart &) = delete;

    void wait();

private:
    std::thread m_reading;
};
