// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QEvent;
class QWidget;

// Qt asks every new widget to polish itself at the next turn of the event loop, and a polish
// reaches every widget below the one polished. A window not shown yet and the controls whose
// polish costs (a label's measuring, a memo's layout, which load their fonts) let the request
// pass: the window polishes all its controls when it is shown, so that work waits until the
// user opens it. True for a request to let pass.
bool polishWaitsForWindow(const QWidget *widget, const QEvent *event);
