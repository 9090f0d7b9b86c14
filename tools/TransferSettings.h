#pragma once
// The organizer's settings file "\torvik.ini": 21 lines, one value a line, read back by
// position. Drives are mount points ("/"), folders absolute paths.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct TransferSettings {
    std::array<QString, 4> drives;  // units 1..3, then the watched folder
    std::array<QString, 4> folders; // likewise
    std::array<QString, 3> patterns{QStringLiteral("*.jpg;*.jpeg"), QStringLiteral("*.lnk"),
                                    QStringLiteral("*.txt")};
    int resume = 0;
    std::array<int, 3> watch{0, 0, 0};
    std::array<int, 3> speed{5, 5, 5};
    std::array<int, 3> rename{1, 1, 1};

    // The 21 lines as they are written: texts as they stand, numbers with the leading blank.
    QStringList lines() const;
    // Replaces the file in one step; false with a reason (a character code page 932 cannot
    // hold, a folder that cannot be written).
    bool save(const QString& path, QString* error = nullptr) const;
    // The first of the 11 texts that code page 932 cannot hold, with the character; empty
    // when all of them can be saved (and read back).
    QString unencodable(QString* character = nullptr) const;

    static QString fileName() { return QStringLiteral("\\torvik.ini"); }
};

// The lines of the file as "Line Input" reads them (without line ends); nothing when the
// file cannot be read.
std::optional<QStringList> readTransferLines(const QString& path);

// A whole number with blanks around it and nothing else (" 5", "1"); nothing otherwise.
std::optional<int> strictInteger(const QString& line);
