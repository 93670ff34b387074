// The native programs of the same tree, run as a user runs them: torivect with its answers on
// standard input, torivect-report with its command line, each in a working directory of its
// own.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { requiredFile } from './browser.mjs';

const torivect = requiredFile('TORIVECT');
const torivectReport = requiredFile('TORIVECT_REPORT');

export function tempDirectory(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `torivect-page-${name}-`));
}

// One torivect session: the answers as lines, the standard output with its CR LF line ends.
export function runTorivect(answers, cwd) {
  const run = spawnSync(torivect, [], {
    cwd,
    input: answers.map((line) => `${line}\n`).join(''),
    encoding: 'latin1',
    maxBuffer: 1 << 28,
  });
  if (run.error) {
    throw run.error;
  }
  if (run.status !== 0) {
    throw new Error(`torivect ended with status ${run.status} ${run.signal ?? ''}: ${run.stderr}`);
  }
  return run.stdout;
}

export function runReport(args, cwd) {
  const run = spawnSync(torivectReport, args, { cwd, encoding: 'utf8', maxBuffer: 1 << 28 });
  if (run.error) {
    throw run.error;
  }
  if (run.status !== 0) {
    throw new Error(`torivect-report ${args.join(' ')}: status ${run.status}: ${run.stderr}`);
  }
  return run;
}
