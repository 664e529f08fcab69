#pragma once
// Qt 6.4's PulseAudio engines (one lists the devices, one carries the outputs) each try once,
// three seconds after losing their server, to connect again, and give up for the rest of the
// run when the server is not back by then. This finds the engines when they hear of a loss
// and, once their own retries are over, lets an output that will not start ask them to connect
// again. The engines are private to Qt: they are reached through their meta-object only, so
// on a Qt whose engine differs this does nothing.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <vector>

class SoundServerReconnect final : public QObject
{
    Q_OBJECT

public:
    explicit SoundServerReconnect(QObject *parent = nullptr);
    ~SoundServerReconnect() override;

    // An output started: the engines have their server.
    void serverReached();
    // An output would not start for want of a server. Asks each engine that lost its server,
    // and whose own retry is over, to connect again; true when one was asked.
    bool reconnect();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Engine
    {
        QPointer<QObject> object;
        QElapsedTimer sinceLoss; // valid from a loss until an output starts again
    };

    void watch(QObject *engine);
    Q_INVOKABLE void engineLostServer();

    std::vector<Engine> m_engines;
};
