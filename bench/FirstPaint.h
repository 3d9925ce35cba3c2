#pragma once

class QCoreApplication;

// Ends the application's event loop (status 0) as soon as a table view's
// viewport holding more than its heading row has been painted once.
void quitAfterFirstTablePaint(QCoreApplication& app);
