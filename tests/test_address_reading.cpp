// Master file lines of every length read into record texts: short lines are padded with empty
// fields, the slots after the fortieth are not part of the record, the remarks' bars are
// line breaks and bars elsewhere stay.

#include "address/AddressRecord.h"

#include <QtTest>

using namespace address;

class TestAddressReading : public QObject {
    Q_OBJECT

  private slots:
    void fileLinesOfAnyLength_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("record");
        const QString c38(38, u',');
        QTest::newRow("two fields") << "ｱｵｷ,青木" << "ｱｵｷ,青木" + c38;
        QTest::newRow("ends in a comma") << "ｱｵｷ," << "ｱｵｷ," + c38;
        QTest::newRow("one field") << "ｱｵｷ" << "ｱｵｷ," + c38;
        QTest::newRow("remarks of two lines, a bar in the address")
            << QString(3, u',') + "東京｜1" + QString(22, u',') + "一｜二" + QString(15, u',') + ","
            << QString(3, u',') + "東京｜1" + QString(22, u',') + "一\r\n二" + QString(14, u',');
        QTest::newRow("more slots than the record's")
            << QString(39, u',') + "f39,f40,f41,f42" << QString(39, u',') + "f39";
    }
    void fileLinesOfAnyLength() {
        QFETCH(QString, line);
        QFETCH(QString, record);
        QCOMPARE(RecordTextFromFileLine(line), record);
    }
};

QTEST_MAIN(TestAddressReading)
#include "test_address_reading.moc"
