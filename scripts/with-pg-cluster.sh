#!/usr/bin/env bash
# Runs a command with a throw-away PostgreSQL cluster: NUBRA_TEST_PG_URI names
# it and NUBRA_REQUIRE_PG=1 makes the PostgreSQL tests fail rather than skip
# should it be missing. The cluster is stopped and removed however the
# command ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d /tmp/nubra-pg.XXXXXX)
cleanup() {
  bash "$here/pg-test-cluster.sh" stop "$dir" >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
NUBRA_TEST_PG_URI=$(bash "$here/pg-test-cluster.sh" start "$dir")
export NUBRA_TEST_PG_URI NUBRA_REQUIRE_PG=1
"$@"
