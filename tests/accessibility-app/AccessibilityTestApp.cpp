// The accessibility test application: a Qt Widgets window whose fields integration tests read over
// AT-SPI. It reads one command per line on standard input and answers each with one line:
//   focus WIDGET                 gives WIDGET the keyboard focus
//   text WIDGET TEXT             replaces WIDGET's text ("\n" is a line break)
//   select WIDGET START LENGTH   selects LENGTH UTF-16 units from START (LENGTH 0 puts the caret there)
//   value WIDGET                 answers "value TEXT" with WIDGET's text, spelt as `text` takes it
//   active WIDGET                answers "active yes" when the window has the keyboard and WIDGET its focus,
//                                else "active no"
//   pastedelay lineEdit MS       the line edit carries out its paste shortcut MS milliseconds after the key
// WIDGET is lineEdit, passwordField, editor, terminal or copyRefusingEditor. Other commands answer "ok" or
// "error: <reason>". It prints "ready" once its window is shown and quits when standard input closes.
#include "TerminalViewAccessible.h"
#include "TestWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessary-accessibility-test"));
    QAccessible::installFactory(&tessary::testing::TerminalViewAccessible::create);

    tessary::testing::TestWindow window;
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        do {
            std::string line;
            if (!std::getline(std::cin, line)) {
                input.setEnabled(false);
                QApplication::quit();
                return;
            }
            const QString answer = window.run(QString::fromStdString(line));
            std::cout << answer.toStdString() << std::endl;
        } while (std::cin.rdbuf()->in_avail() > 0);
    });
    QTimer::singleShot(0, [] { std::cout << "ready" << std::endl; });
    return application.exec();
}
