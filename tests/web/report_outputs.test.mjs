// The report's stored summaries (tests/report/data/*.out) from the WebAssembly build of
// torivect-report under node, byte for byte, as the native tests check them: the fixtures in
// a fresh working directory, the arguments, nothing on standard error, status 0. With
// TORIVECT_NATIVE_REPORT naming a native torivect-report, every file of a run with all the
// outputs (CSV, SVGs, the HTML page; groups, and a target) is compared with the native
// tool's, byte for byte. Each test names every run or file that differs.
//   TORIVECT_REPORT_PROGRAM=build/web/torivect-report.js \
//     TORIVECT_REPORT_DATA_DIR=tests/report/data [TORIVECT_NATIVE_REPORT=build/test/torivect-report] \
//     node --test tests/web/report_outputs.test.mjs

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

const program = process.env.TORIVECT_REPORT_PROGRAM;
const data = process.env.TORIVECT_REPORT_DATA_DIR;
const native = process.env.TORIVECT_NATIVE_REPORT;

// Each run: the files it is given (name in the working directory: fixture), its arguments,
// the fixture holding its summary.
const runs = [
  { files: { 'rows.txt': 'worked-example.txt' }, arguments: ['rows.txt'],
    summary: 'worked-example.out' },
  { files: { 'rows.txt': 'two-eyes.txt' }, arguments: ['rows.txt'], summary: 'two-eyes.out' },
  { files: { 'rows.txt': 'one-axis.txt' }, arguments: ['rows.txt'], summary: 'one-axis.out' },
  {
    files: { 'groups-a.txt': 'groups-a.txt', 'groups-b.txt': 'groups-b.txt' },
    arguments: ['--group-per-file', '--group-name', 'A', '--group-name', 'B', 'groups-a.txt',
                'groups-b.txt'],
    summary: 'two-groups.out',
  },
];

function faultsOf(run) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'torivect-report-web-'));
  try {
    for (const [name, fixture] of Object.entries(run.files)) {
      fs.copyFileSync(path.join(data, fixture), path.join(dir, name));
    }
    const result = spawnSync(process.execPath, [path.resolve(program), ...run.arguments], {
      cwd: dir,
      encoding: 'latin1',
      maxBuffer: 1 << 28,
    });
    const faults = [];
    const expected = fs.readFileSync(path.join(data, run.summary), 'latin1');
    if (result.stdout !== expected) {
      const lines = expected.split('\n');
      const got = result.stdout.split('\n');
      const at = lines.findIndex((line, i) => line !== got[i]);
      faults.push(`line ${at + 1}: expected ${JSON.stringify(lines[at])}, got ` +
                  JSON.stringify(got[at]));
    }
    if (result.stderr !== '') {
      faults.push('standard error ' + JSON.stringify(result.stderr));
    }
    if (result.status !== 0) {
      faults.push(`exit status ${result.status} (signal ${result.signal})`);
    }
    return faults.map((fault) => `${run.summary}: ${fault}`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('the stored summaries under node', () => {
  assert.ok(program && data, 'TORIVECT_REPORT_PROGRAM and TORIVECT_REPORT_DATA_DIR name the '
                                 + 'program and the fixtures');
  const faults = runs.flatMap(faultsOf);
  assert.deepEqual(faults, [], `${faults.length} differences in ${runs.length} runs`);
});

// Runs with every output, as [fixtures, arguments].
const fullRuns = [
  [['groups-a.txt', 'groups-b.txt'],
   ['--csv', 'out.csv', '--svg', 'fig', '--html', 'page.html', '--group-per-file', 'groups-a.txt',
    'groups-b.txt']],
  [['target/target-example.csv'],
   ['--csv', 'out.csv', '--svg', 'fig', '--html', 'page.html', '--t0', 'pre_cyl,pre_axis', '--t1',
    'post_cyl,post_axis', '--target', 'target_cyl,target_axis', 'target-example.csv']],
];

// The files a run leaves in a fresh directory, with its standard output and error and status.
function filesOf(command, fixtures, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'torivect-report-web-'));
  try {
    for (const fixture of fixtures) {
      fs.copyFileSync(path.join(data, fixture), path.join(dir, path.basename(fixture)));
    }
    const result = spawnSync(command[0], [...command.slice(1), ...args],
                             { cwd: dir, encoding: 'latin1', maxBuffer: 1 << 28 });
    const files = { '(standard output)': result.stdout, '(standard error)': result.stderr,
                    '(status)': String(result.status) };
    for (const name of fs.readdirSync(dir).sort()) {
      files[name] = fs.readFileSync(path.join(dir, name), 'latin1');
    }
    return files;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('every output the same bytes as the native tool\'s', { skip: !native && 'no TORIVECT_NATIVE_REPORT' },
     () => {
  const faults = [];
  for (const [fixtures, args] of fullRuns) {
    const want = filesOf([path.resolve(native)], fixtures, args);
    const got = filesOf([process.execPath, path.resolve(program)], fixtures, args);
    for (const name of new Set([...Object.keys(want), ...Object.keys(got)])) {
      if (want[name] !== got[name]) {
        faults.push(`${args.at(-1)}: ${name} differs` +
                    (name.startsWith('(') ? `: ${JSON.stringify(got[name])}` : ''));
      }
    }
    if (want['(status)'] !== '0') {
      faults.push(`${args.at(-1)}: the native run ended with status ${want['(status)']}`);
    }
  }
  assert.deepEqual(faults, [], `${faults.length} differences in ${fullRuns.length} runs`);
});
