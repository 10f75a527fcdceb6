// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The strikes of a bitmap face with several, each as a face of its own sized by its character
// height, in the binary bitmap format FreeType reads without parsing text (PCF): Qt registers
// only the first strike of a face, so every other size would be drawn from it. Empty when the
// file is not such a face (a scalable one, a single strike) or cannot be read.
//
// Converting the strikes costs milliseconds at every start, so the faces are kept in
// cacheFolder under the font's name, with the size and time of change of the font they came
// from: a later call with the same font reads them back instead. A cache that does not match
// the font, cannot be read or is damaged is made again; one that cannot be written is done
// without. An empty cacheFolder keeps nothing.
QList<QByteArray> bitmapStrikes(const QString &fontPath, const QString &cacheFolder);

// The folder the program keeps converted faces in: group305/fonts in the user's cache folder.
QString fontCacheFolder();
