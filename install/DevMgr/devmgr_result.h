// The result file RVQZ.DMR in the Windows folder, CR LF lines:
//   the result as a signed decimal number;
//   when the result is not 0: the error location's text, then its line number.
#pragma once

// Replaces the result file (atomically; a name that exists in another case is the one
// replaced). Failures are ignored.
void DevMgrWriteResult(int result);
