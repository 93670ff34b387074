// The page's module as the WebAssembly build makes it, under node: one run state through a
// session of both forms gives, pass by pass, the result lines torivect's own session of the
// same answers prints (recorded from the native program), the batch run writes the console's
// records, and a refused field leaves the session as it was.
//   TORIVECT_PAGE_MODULE=build/web/web/torivect_page.js node --test page_module.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const createTorivect = require(process.env.TORIVECT_PAGE_MODULE);

async function instance() {
  const err = [];
  const module = await createTorivect({ print() {}, printErr: (line) => err.push(line) });
  const call = (name, types, values) => {
    try {
      return JSON.parse(module.ccall(name, 'string', types, values));
    } catch (e) {
      if (e && e.name === 'ExitStatus') {
        // Under node the module also hands the status to the process; a stop is this
        // test's expectation, not the test process's end.
        process.exitCode = 0;
        return { exited: e.status, err };
      }
      throw e;
    }
  };
  return { module, call };
}

// A session of mixed passes: the fields as typed, the fields the console asks for, the
// console's result lines.
const session = [
  { form: "over", fields: ["-1.00", "-0.50", "90", "+0.25", "-0.75", "180"],
    asked: [true, true, true, true, true, true],
    result: " new sphere      -1.25 D\n new cylinder    -0.25 D at 180 deg\n" },
  { form: "change", fields: ["1.00", "90", "0.25", "10"],
    asked: [true, true, true, true],
    result: " nice!\n  \n change of astigmatism  -1.24 D at  92 deg\n" },
  { form: "over", fields: ["2", "0", "abc", "0", "-0", "xyz"],
    asked: [true, true, false, true, true, false],
    result: " new sphere       2.00 D\n there is no astigmatism\n" },
  { form: "change", fields: ["0", "", "6", "45"],
    asked: [true, false, true, true],
    result: " oops... patients prefer astigmatism < 5 D!\n  \n change of astigmatism  -6.00 D at 135 deg\n" },
  { form: "change", fields: ["1,5", "20", "1,5", "20"],
    asked: [true, true, true, true],
    result: " change of astigmatism  -0.00 D at   5 deg\n" },
  { form: "over", fields: ["nan", "1", "45", "0.25", "nan", "10"],
    asked: [true, true, true, true, true, true],
    result: " new sphere     ****** D\n new cylinder   ****** D at 219 deg\n" },
  { form: "change", fields: ["-2.5", "170", "-0.75", "5"],
    asked: [true, true, true, true],
    result: " change of astigmatism  -1.89 D at  74 deg\n" },
  { form: "over", fields: ["0.125", "0.125", "0.5", "0.125", "0.125", "0.5"],
    asked: [true, true, true, true, true, true],
    result: " new sphere       0.50 D\n new cylinder    -0.25 D at  91 deg\n" },
  { form: "change", fields: ["inf", "30", "4.99", "120"],
    asked: [true, true, true, true],
    result: " change of astigmatism   -Inf D at *** deg\n" },
  { form: "change", fields: ["0.5", "0", "5", "180"],
    asked: [true, true, true, true],
    result: " oops... patients prefer astigmatism < 5 D!\n  \n change of astigmatism  -4.50 D at  90 deg\n" },
  { form: "over", fields: ["1e-3", "  3 ", "1e3", "-inf", "0", "7"],
    asked: [true, true, true, true, true, false],
    result: " new sphere     ****** D\n new cylinder    -3.00 D at  10 deg\n" },
  { form: "change", fields: ["0.3", "1e-30", "0.30000001", "179.999"],
    asked: [true, true, true, true],
    result: " nice!\n  \n change of astigmatism  -0.00 D at  45 deg\n" },
  { form: "over", fields: ["-0.37", "-1.13", "1e-7", "0.12", "-0.13", "89.5"],
    asked: [true, true, true, true, true, true],
    result: " new sphere      -0.50 D\n new cylinder    -1.00 D at   0 deg\n" },
];

test('a session of both forms shows the console session\'s results pass by pass', async () => {
  const { call } = await instance();
  session.forEach((pass, n) => {
    const name = pass.form === 'over' ? 'torivect_over_refraction' : 'torivect_change';
    const reply = call(name, ['string'], [pass.fields.join('\n')]);
    assert.equal(reply.ran, true, `pass ${n}`);
    assert.equal(reply.result, pass.result, `pass ${n}`);
    assert.deepEqual(reply.fields.map((f) => f.asked), pass.asked, `pass ${n}`);
    if (n === 0) {
      // A refused pass in between changes nothing of what follows.
      const refused = call('torivect_change', ['string'], [['1 2', '90', '1', '1,5x'].join('\n')]);
      assert.equal(refused.ran, false);
      assert.deepEqual(refused.fields.map((f) => f.message),
                       ['one value only', '', '', 'nothing may follow the number']);
    }
  });
});

test('the batch run writes the records torivect writes, and stops as it stops', async () => {
  const { module, call } = await instance();
  module.FS.writeFile('rows.dat', '1.00 90 0.50 90\n0.75,80\n0.25 85\n-0.5 180 0.25 10 99\n1.5 45');
  const reply = call('torivect_batch', ['string', 'string'], ['rows.dat', 'rows.out']);
  assert.deepEqual(reply, { ran: true, rows: 3, message: '' });
  assert.equal(new TextDecoder().decode(module.FS.readFile('rows.out')),
               ' -0.50    90\r\n -0.51    78\r\n -0.74    93\r\n'); // torivect's own
  module.FS.writeFile('bad.dat', '1 2 3 4\n1 x 3 4\n');
  assert.deepEqual(call('torivect_batch', ['string', 'string'], ['bad.dat', 'bad.out']), {
    exited: 2,
    err: ['At readRealRow (row 2) on channel 13, file "bad.dat"', 'No call trace is available',
          'TORIVECT run-time error: Bad real number in item 2 of list input'],
  });
});
