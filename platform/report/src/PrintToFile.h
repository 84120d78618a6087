#pragma once
// The print dialog's lists of files tell types by name alone (see
// platform/toolkit/FileIcons.h): the completion of the output file's name,
// which lists the home folder as soon as the dialog exists, and the browse
// button's dialog, ours instead of Qt's static one.

class QPrintDialog;
class QString;

namespace nubra::report {

// Call right after the dialog is made, before it shows; proposal is the
// output file's name offered in place of Qt's (the home folder).
void listOutputFilesByName(QPrintDialog& dialog, const QString& proposal);

} // namespace nubra::report
