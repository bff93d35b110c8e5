#pragma once
#include <QString>

// The one way a text value enters a statement: the text placed between the
// statement's own single quotes, with "\" escaped and "'" doubled, so that a name,
// an address or an observation is stored exactly as typed and can never end the
// literal early.
[[nodiscard]] QString TextoSql(const QString& texto);

// A typed text placed inside a LIKE pattern between the statement's single quotes:
// besides what TextoSql does, "%", "_" and "\" are escaped for the pattern, so that
// every typed character matches itself and nothing acts as a wildcard.
[[nodiscard]] QString TextoLike(const QString& texto);
