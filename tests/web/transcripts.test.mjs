// Every console session of tests/transcripts run by the WebAssembly build of torivect under
// node, as tests/support/transcript.cpp runs the native program: standard output byte for
// byte, standard error line by line, the exit status, and the files of the working directory
// before (NAME.dir) and after (NAME.after, else NAME.dir; else empty). One test names every
// session that differs, with its first difference.
//   TORIVECT_PROGRAM=build/web/torivect.js TORIVECT_TRANSCRIPTS_DIR=tests/transcripts \
//     node --test tests/web/transcripts.test.mjs

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

const program = process.env.TORIVECT_PROGRAM;
const folder = process.env.TORIVECT_TRANSCRIPTS_DIR;

// Every regular file below root by its path relative to root, with its bytes (hex).
function treeFiles(root) {
  const files = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) {
        walk(full);
      } else if (entry.isFile()) {
        files.push([path.relative(root, full), fs.readFileSync(full).toString('hex')]);
      } else {
        files.push([path.relative(root, full), '(not a regular file)']);
      }
    }
  };
  if (fs.existsSync(root)) {
    walk(root);
  }
  return files.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
}

function lineOf(text, at) {
  const begin = at === 0 ? 0 : text.lastIndexOf('\n', at - 1) + 1;
  const end = text.indexOf('\n', begin);
  return { begin, text: text.slice(begin, end === -1 ? text.length : end + 1) };
}

// Where two byte texts first differ, by line.
function firstDifference(expected, actual) {
  let at = 0;
  while (at < expected.length && at < actual.length && expected[at] === actual[at]) {
    ++at;
  }
  const { begin, text } = lineOf(expected, at);
  const number = expected.slice(0, begin).split('\n').length;
  const end = actual.indexOf('\n', begin);
  const got = actual.slice(begin, end === -1 ? actual.length : end + 1);
  return `line ${number}: expected ${JSON.stringify(text)}, got ${JSON.stringify(got)}`;
}

function splitLines(text) {
  const lines = text.split('\n');
  if (lines.at(-1) === '') {
    lines.pop();
  }
  return lines;
}

function checkSession(name) {
  const base = path.join(folder, name);
  const faults = [];
  const read = (ending) => fs.readFileSync(base + ending, 'latin1');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'torivect-web-'));
  try {
    if (fs.existsSync(base + '.dir')) {
      fs.cpSync(base + '.dir', dir, { recursive: true });
    }
    const run = spawnSync(process.execPath, [path.resolve(program)], {
      cwd: dir,
      input: fs.readFileSync(base + '.in'),
      encoding: 'latin1',
      maxBuffer: 1 << 28,
    });
    const out = read('.out');
    if (run.stdout !== out) {
      faults.push('standard output, ' + firstDifference(out, run.stdout));
    }
    const err = read('.err');
    const want = splitLines(err);
    const got = splitLines(run.stderr);
    let lineFaults = 0;
    for (let i = 0; i < Math.max(want.length, got.length); ++i) {
      const w = i < want.length ? want[i] : '(no line)';
      const g = i < got.length ? got[i] : '(no line)';
      if (w !== g) {
        ++lineFaults;
        faults.push(`standard error line ${i + 1}: expected ${JSON.stringify(w)}, got ` +
                    JSON.stringify(g));
      }
    }
    if (run.stderr !== err && lineFaults === 0) {
      faults.push('standard error: the line ends differ');
    }
    const status = Number.parseInt(read('.status'), 10);
    if (run.status !== status) {
      faults.push(`exit status ${run.status} (signal ${run.signal}), expected ${status}`);
    }
    const after = fs.existsSync(base + '.after') ? base + '.after' : base + '.dir';
    if (JSON.stringify(treeFiles(dir)) !== JSON.stringify(treeFiles(after))) {
      faults.push('the working directory does not hold the files of ' + path.basename(after));
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  return faults.map((fault) => `${name}: ${fault}`);
}

test('every console session matches its files under node', () => {
  assert.ok(program && folder, 'TORIVECT_PROGRAM and TORIVECT_TRANSCRIPTS_DIR name the program '
                                   + 'and the sessions');
  const names = fs.readdirSync(folder)
                    .filter((file) => file.endsWith('.in'))
                    .map((file) => file.slice(0, -3))
                    .sort();
  assert.ok(names.length > 0, 'no session in ' + folder);
  const faults = names.flatMap(checkSession);
  assert.deepEqual(faults, [], `${faults.length} differences in ${names.length} sessions`);
});
