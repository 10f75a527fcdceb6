// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

// How the grids show a number: as the group's Access front end does under Russian settings.

// A double in the general form: up to 15 significant digits, the decimal comma, no digit
// grouping, trailing zeros dropped; the scientific form ("1,5E20", "1E-7") only when the
// number has more than 15 digits before the comma or is below 0,00001.
QString numberText(double value);

// The value a grid cell shows: numbers as text by the rule above, whole numbers as they are,
// everything else unchanged.
QVariant displayValue(const QVariant &value);
