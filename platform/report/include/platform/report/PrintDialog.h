#pragma once
// The print dialog step, kept apart from layout and devices: asks the user
// for a printer and its options (or a file: PDF by default, or the report
// archive), then prints.

#include "platform/report/DisplayList.h"

#include <functional>

class QDate;
class QPrinter;
class QWidget;

namespace nubra::report {

// What a file output holds when the user prints to a file.
enum class FileKind { Pdf, Archive };

// Lets the user set the printer up; false when cancelled. A file output is
// the printer's output file name; fileKind says what goes into it.
using PrintDialogStep = std::function<bool(QPrinter& printer, FileKind& fileKind, int pageCount, QWidget* parent)>;
// Replaces the dialog step (tests answer it as a user would); an empty step
// brings the print dialog back. Returns the step it replaces.
PrintDialogStep setPrintDialogStep(PrintDialogStep step);

// The file proposed when printing to a file: the document's stem and the
// day (inconsistencias-rubi-2026-12-18.pdf), in the folder last printed to
// in this run, otherwise the user's documents folder.
QString proposedOutputFile(const Document& document, const QDate& day);

// Shows the print dialog; prints the document when the user confirms.
// An existing output file is replaced only after the user agrees (default
// "Não"); the folder of a file printed to is remembered for the run.
// Returns whether it printed. Device failures propagate as ReportError.
bool printWithDialog(const Document& document, QWidget* parent);

// Sends the document where the printer was set up: a file output gets the
// archive or a PDF, otherwise the printer prints it.
void printToChosenOutput(const Document& document, QPrinter& printer, FileKind fileKind);

} // namespace nubra::report
