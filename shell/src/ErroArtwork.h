#pragma once
// The error window's two pictures, painted at run time: the background
// (479 x 209) and the message icon (48 x 49).

#include <QPixmap>

namespace nubra::shell {

QPixmap fundoMensagemErro();
QPixmap iconeMensagemErro();

} // namespace nubra::shell
