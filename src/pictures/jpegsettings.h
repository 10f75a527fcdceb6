// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The decode the program's pictures get: full size, RGB, no quantisation, accurate integer
// inverse DCT, smooth upsampling, no buffered image. The program, its benchmarks, the art
// maker and the tests' reference decode all set a decompressor up with this one function, so a
// figure or a reference picture is always made the way the program shows it.

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

inline void applyProgramDecodeSettings(jpeg_decompress_struct &cinfo)
{
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    cinfo.out_color_space = JCS_RGB;
    cinfo.quantize_colors = FALSE;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.buffered_image = FALSE;
}
