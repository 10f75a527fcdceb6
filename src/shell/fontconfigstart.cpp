// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fontconfigstart.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

FontconfigStart::FontconfigStart()
{
    try {
        m_reading = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // Without a thread fontconfig simply starts at the first font, as it would anyway.
    }
}

FontconfigStart::~FontconfigStart()
{
    wait();
}

void FontconfigStart::wait()
{
    if (m_reading.joinable())
        m_reading.join();
}
