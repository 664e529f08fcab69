// Files dropped onto the selection window from another X client through XDND: the
// window lists the CD songs among them and its status bar totals them.
#include "FakeServices.h"
#include "Forms.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit1.h"
#include "WavFixture.h"

#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDropFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dropOntoSelection_data();
    void dropOntoSelection();
};

void TestDropFiles::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
}

void TestDropFiles::dropOntoSelection_data()
{
    QTest::addColumn<QList<WavSpec>>("files");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<bool>("warning");

    WavSpec mono = CdSpec(30);
    mono.channels = 1;
    QTest::newRow("two songs and a mono file") << QList<WavSpec>{CdSpec(240, 44), mono, CdSpec(61)} << 2 << u"2 Songs"_s
                                               << u"5:02 (Remains 68:58)"_s << u"50.64MB"_s << false;
    QTest::newRow("more than the disc holds") << QList<WavSpec>{CdSpec(2300), CdSpec(2300)} << 2 << u"2 Songs"_s
                                              << u"76:40 (Remains -2:40)"_s << u"773.85MB"_s << true;
}

void TestDropFiles::dropOntoSelection()
{
    QFETCH(QList<WavSpec>, files);
    WavFolder folder;
    QStringList arguments;
    for (qsizetype i = 0; i < files.size(); ++i)
        arguments << folder.writeWav(u"song %1.wav"_s.arg(i), files[i]);

    FakeServices fakes;
    CreateForms(fakes.services());
    const auto cleanup = qScopeGuard([] { DestroyForms(); });
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    const QWidget *list = Form1->ListView1->viewport();
    const QPoint point = list->mapToGlobal(list->rect().center());
    arguments.prepend(QString::number(point.y()));
    arguments.prepend(QString::number(point.x()));
    arguments.prepend(QString::number(Form1->winId()));
    QProcess source;
    source.start(QStringLiteral(XDND_DROP), arguments);
    QVERIFY2(source.waitForStarted(), qPrintable(source.errorString()));
    // The event loop must run while the other client waits for this window's answers.
    QTRY_VERIFY_WITH_TIMEOUT(source.state() == QProcess::NotRunning, 30000);
    QVERIFY2(source.exitStatus() == QProcess::NormalExit && source.exitCode() == 0,
             source.readAllStandardError().constData());

    QTEST(Form1->songs().count(), "listed");
    QCOMPARE(Form1->songs().selectedCount(), Form1->songs().count());
    QTEST(Form1->statusText(1), "countText");
    QTEST(Form1->statusText(2), "timeText");
    QTEST(Form1->statusText(3), "sizeText");
    QTEST(Form1->statusWarning(), "warning");

    const QString artifacts = qEnvironmentVariable("SONGLOFT_ARTIFACTS");
    if (!artifacts.isEmpty() && QDir().mkpath(artifacts)) {
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        Form1->grab().save(artifacts + u"/drop-"_s + name + u".png"_s);
    }
}

QTEST_MAIN(TestDropFiles)
#include "tst_dropfiles.moc"
