// One autocannon load in a process of its own: the options come as JSON in the first argument, the result goes
// to stdout as JSON. Loads that run at the same time each get their own event loop, so one load's big replies
// never delay the timing of another's requests on the client side.
import autocannon from 'autocannon';

const result = await autocannon(JSON.parse(process.argv[2]));
process.stdout.write(JSON.stringify(result));
