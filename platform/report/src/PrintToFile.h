#pragma once
// The print dialog's lists of files tell types by name alone (see
// platform/toolkit/FileIcons.h): the completion of the output file's name,
// which lists the home folder as soon as the dialog exists, and the browse
// button's dialog, ours instead of Qt's static one.

class QPrintDialog;

namespace nubra::report {

// Call right after the dialog is made, before it shows.
void listOutputFilesByName(QPrintDialog& dialog);

} // namespace nubra::report
