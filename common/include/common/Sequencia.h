#pragma once
// The next value of a server sequence, drawn on a temporary query of the
// given connection alias: one implementation for the shared helper
// GetProximoSequencial and for the import's entry ids.

#include <QString>

#include <optional>
#include <vector>

namespace nubra::common {

// Fails with "Sequence <name> não existe!" for any failure, whatever the
// server said, but a failure of the server itself (a lost connection, a
// ledger locked by another program, a full or damaged disk): that is no
// missing sequence, and the server's error reaches the caller as it is. The name is trimmed of blanks and control characters first.
// Only fixed, schema-qualified names of our own code are passed.
double proximoSequencial(const QString& alias, const QString& nome);

// The next n values, each drawn by its own statement as proximoSequencial
// draws one, the statements sent together (a backend may wait once for
// them). Value k is none when draw k failed: the caller raises
// sequenciaInexistente(nome) where it would have drawn it. A failure of the
// server is thrown as proximoSequencial throws it.
std::vector<std::optional<double>> proximosSequenciais(const QString& alias, const QString& nome, int n);

// The error of a failed draw: "Sequence <name> não existe!".
[[noreturn]] void sequenciaInexistente(const QString& nome);

} // namespace nubra::common
