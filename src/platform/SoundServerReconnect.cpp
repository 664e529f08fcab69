#include "SoundServerReconnect.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>

#include <algorithm>

namespace {

constexpr char EngineClass[] = "QPulseAudioEngine";
constexpr char LossSignal[] = "contextFailed()";
constexpr char ConnectMethod[] = "prepare";
constexpr char ConnectSignature[] = "prepare()";
// An engine's own retry comes 3 s after each loss it reports; a second more rides out a busy
// event loop, so that retry and ours never run on the same engine.
constexpr qint64 EngineRetryOverMs = 4000;

} // namespace

SoundServerReconnect::SoundServerReconnect(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

SoundServerReconnect::~SoundServerReconnect() = default;

void SoundServerReconnect::serverReached()
{
    for (Engine &engine : m_engines)
        engine.sinceLoss.invalidate();
}

bool SoundServerReconnect::reconnect()
{
    bool asked = false;
    for (Engine &engine : m_engines) {
        if (!engine.object)
            continue;
        // A loss the engine has queued but not yet heard is a loss too.
        QCoreApplication::sendPostedEvents(engine.object, QEvent::MetaCall);
        if (engine.sinceLoss.isValid() && engine.sinceLoss.elapsed() >= EngineRetryOverMs)
            asked |= QMetaObject::invokeMethod(engine.object, ConnectMethod, Qt::DirectConnection);
    }
    return asked;
}

// An engine hears of a lost server through a queued call to itself: the first sign of it
// that reaches the application.
bool SoundServerReconnect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MetaCall && qstrcmp(watched->metaObject()->className(), EngineClass) == 0)
        watch(watched);
    return false;
}

void SoundServerReconnect::watch(QObject *engine)
{
    const auto known = [engine](const Engine &e) { return e.object == engine; };
    if (std::any_of(m_engines.cbegin(), m_engines.cend(), known))
        return;
    const QMetaObject *meta = engine->metaObject();
    const QMetaMethod loss = meta->method(meta->indexOfSignal(LossSignal));
    if (!loss.isValid() || meta->indexOfMethod(ConnectSignature) < 0)
        return;
    // Every loss an engine reports, this first one included, comes through the signal, and
    // each one starts a retry of the engine's own.
    const QMetaMethod lost = staticMetaObject.method(staticMetaObject.indexOfMethod("engineLostServer()"));
    if (connect(engine, loss, this, lost))
        m_engines.push_back({engine, {}});
}

void SoundServerReconnect::engineLostServer()
{
    const auto emitter = [this](const Engine &e) { return e.object == sender(); };
    if (const auto engine = std::find_if(m_engines.begin(), m_engines.end(), emitter); engine != m_engines.end())
        engine->sinceLoss.start();
}
