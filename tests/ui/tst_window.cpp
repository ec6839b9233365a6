#include <QTest>
class W : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(W)
#include "tst_window.moc"
