'use strict';

throw new Error('entry refused');
