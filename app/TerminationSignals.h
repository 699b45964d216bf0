#pragma once
// SIGTERM, SIGINT and SIGHUP (a session logout) turned into a signal on the user-interface
// thread, so that the viewer can end as after the close question: profile saved, device
// released, status 0.

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    void onSignalled();

    QSocketNotifier* m_notifier = nullptr;
};
