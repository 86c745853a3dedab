#pragma once
// Waiting for a window to finish, with co_await, from the one event loop:
//
//     const int result = co_await untilFinished(dialog, QDialog::Rejected);
//
// resumes from the loop once the dialog has finished, with its result, or with whenGone when
// the dialog is destroyed before it finished (its parent went, the program quits): every wait
// resumes exactly once.
#include <QCoro/QCoroTask>
#include <chrono>

class QDialog;
class QWidget;

namespace shell {

QCoro::Task<int> untilFinished(QDialog* dialog, int whenGone);

// The next turn of the event loop: an answer known at once still arrives from the loop, as a
// shown window's would.
QCoro::Task<> nextTurn();

// Brings a window already open to the front instead of opening a second one.
void raiseOpenWindow(QWidget* window);

}  // namespace shell
