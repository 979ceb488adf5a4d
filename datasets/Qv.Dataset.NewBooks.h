#pragma once

// A new set of books is made in its folder under a marker file, held locked by the program that
// makes them for as long as the making runs. A making that fails takes away what it made; one
// that never ended (the program was killed, the machine stopped) leaves the marker with nobody
// holding it, and its folder is then known for half-made books: it holds no dataset, and what
// the making leaves there (the dataset file and the engine's files beside it, an empty images
// folder) is taken away before new books are made in it again. Nothing else in such a folder is
// ever taken away: a folder holding anything more is left as it is.

#include <QString>
#include <functional>

inline const QString NewBooksMarkerFileName = QStringLiteral("NewBooks.making");

// The folder holds books whose making never ended, and nothing the making does not make.
bool HalfMadeSetOfBooks(const QString& aFolder);
// Takes away half-made books; true when the folder held such books and holds nothing now.
bool ClearHalfMadeSetOfBooks(const QString& aFolder);

class TQvNewBooksMaking
{
public:
    // Marks the folder; raises EMvException when the marker cannot be made. aRelease lets go of
    // the files the making opened before they are taken away.
    TQvNewBooksMaking(const QString& aFolder, std::function<void()> aRelease);
    // Without Done, the making failed: what it made is taken away.
    ~TQvNewBooksMaking();
    TQvNewBooksMaking(const TQvNewBooksMaking&) = delete;
    TQvNewBooksMaking& operator=(const TQvNewBooksMaking&) = delete;

    // The books are made: the marker goes.
    void Done();

private:
    QString fFolder;
    std::function<void()> fRelease;
    int fHandle = -1;
};
