#pragma once
// The real program binary started as a user or another program starts it, offscreen, on a
// given program folder, watched through its request probe's lines.
#include "rz_test.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace rz::test {

// How long a wait for the program gives before it counts as hung. A start takes a second or two,
// several times that under the sanitizers on a busy machine; waits end at the event itself.
inline constexpr int kProgramWaitMs = 60000;

class ProgramInstance {
public:
    // probe: "answer" takes every message's default at once, "show" shows real boxes.
    ProgramInstance(const QString &home, const QString &probe = QStringLiteral("answer"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RARIZAVEZEV_HOME", home);
        env.insert("RARIZAVEZEV_REQUEST_PROBE", probe);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(env);
    }
    ~ProgramInstance()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    ProgramInstance(const ProgramInstance &) = delete;
    ProgramInstance &operator=(const ProgramInstance &) = delete;

    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/RariZavezev"); }

    void start(const QStringList &arguments = {}) { process_.start(program(), arguments); }

    // Waits for the start to end; true when it ended by itself with exit code 0.
    bool endsWithSuccess(int timeoutMs = kProgramWaitMs)
    {
        return process_.waitForFinished(timeoutMs) && process_.exitStatus() == QProcess::NormalExit
               && process_.exitCode() == 0;
    }

    // The probe's lines so far.
    QStringList lines()
    {
        output_ += process_.readAllStandardOutput();
        QStringList all = QString::fromUtf8(output_).split(QLatin1Char('\n'));
        all.removeAll(QString());
        return all;
    }

    // Waits until a line starting with `prefix` has come; the line, or an empty text.
    QString waitForLine(const QString &prefix, int timeoutMs = kProgramWaitMs)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            for (const QString &line : lines())
                if (line.startsWith(prefix))
                    return line;
            if (clock.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning)
                return {};
            process_.waitForReadyRead(50);
            QCoreApplication::processEvents();
        }
    }

    int countLines(const QString &prefix)
    {
        int n = 0;
        for (const QString &line : lines())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

    QProcess &process() { return process_; }

private:
    QProcess process_;
    QByteArray output_;
};

} // namespace rz::test
